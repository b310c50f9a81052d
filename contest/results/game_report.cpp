/*
 * Builds the report page as one string from a finished GameSummary, without reading files or
 * keeping state between calls. formatReport writes the head, the figures and the chapters in page
 * order, and the three chart functions each return a complete svg element for it to embed. Text
 * that comes from the saved game passes through htmlEscape on its way into the markup, while fixed
 * labels, colours and the style sheet go in as they are.
 */
#include "contest/results/game_report.h"

#include <algorithm>
#include <cstdio>

#include "contest/files/log_export.h"

namespace bravik {
namespace {

// clang-format off
// Layout of the charts, in SVG user units.
constexpr int kRateWidth = 760, kRateHeight = 260, kRateLeft = 50, kRateRight = 50,
              kRateTop = 20, kRateBottom = 40;
// The bars have 760 - 60 - 60 = 640 units; the left margin takes the band names, the right one the
// count that follows a full bar.
constexpr int kBandWidth = 760, kBandRow = 34, kBandLeft = 60, kBandRight = 60;
constexpr int kGridColumns = 15, kCellWidth = 50, kCellHeight = 30;
// clang-format on

constexpr std::string_view kStyle =
    "body{font-family:sans-serif;margin:2em;color:#222;background:#fff}"
    "h1{font-size:1.5em}h2{font-size:1.15em;margin-top:1.6em}"
    "table.figures td{padding:2px 14px 2px 0}table.figures td.n{text-align:right}"
    "table.busted{border-collapse:collapse}"
    "table.busted td,table.busted th{border:1px solid #bbb;padding:3px 8px;font-family:monospace}"
    "svg text{font-family:sans-serif;font-size:12px}"
    "p.note{color:#8a4b00}";

std::string number(int64_t n) { return std::to_string(n); }

// y is the baseline of the text, not its top, so callers add a few units to centre a label in its
// row. anchor tells which part of the text lies at x: "end" makes it finish there.
std::string svgText(int x, int y, std::string_view text, std::string_view anchor = "start") {
  return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" +
         std::string(anchor) + "\">" + htmlEscape(text) + "</text>";
}

// With a title the element gets a child that browsers show as a tooltip; without one it closes
// itself. Only the title is escaped, so fill must be a plain colour.
std::string rect(int x, int y, int w, int h, std::string_view fill, std::string_view title = "") {
  std::string out = "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(w) +
                    "\" height=\"" + number(h) + "\" fill=\"" + std::string(fill) + "\"";
  if (title.empty()) return out + "/>";
  return out + "><title>" + htmlEscape(title) + "</title></rect>";
}

std::string rateGraph(const GameSummary& s) {
  std::string svg = "<svg width=\"" + number(kRateWidth) + "\" height=\"" + number(kRateHeight) +
                    "\" viewBox=\"0 0 " + number(kRateWidth) + " " + number(kRateHeight) +
                    "\" role=\"img\" aria-label=\"QSOs per hour and cumulative\">";
  const int plot_w = kRateWidth - kRateLeft - kRateRight;
  const int plot_h = kRateHeight - kRateTop - kRateBottom;
  // SVG counts y downwards, so the axis lies at 20 + 200 = 220 and bar and line heights are
  // subtracted from it.
  const int base = kRateTop + plot_h;
  svg += "<line x1=\"" + number(kRateLeft) + "\" y1=\"" + number(base) + "\" x2=\"" +
         number(kRateLeft + plot_w) + "\" y2=\"" + number(base) + "\" stroke=\"#444\"/>";
  if (s.byHour.empty()) {
    svg += svgText(kRateWidth / 2, kRateTop + plot_h / 2, "no contacts", "middle");
    return svg + "</svg>";
  }
  // most starts at 1 because it is a divisor below: a log whose hours are all empty must not
  // divide by zero.
  int32_t most = 1, total = 0;
  for (const HourCount& h : s.byHour) {
    most = std::max(most, h.qsos);
    total += h.qsos;
  }
  const int slots = static_cast<int>(s.byHour.size());
  // The division drops the remainder: 48 hours in 660 units get 13 each, and the last 36 units on
  // the right stay blank.
  const int slot_w = std::max(1, plot_w / slots);
  std::string line;
  int32_t running = 0;
  for (int k = 0; k < slots; ++k) {
    const HourCount& h = s.byHour[k];
    // The product is taken in 64 bits before the division. With a busiest hour of 40, an hour of
    // 10 QSOs becomes 10 * 200 / 40 = 50 units high.
    const int bar_h = static_cast<int>(int64_t{h.qsos} * plot_h / most);
    char label[32];
    std::snprintf(label, sizeof label, "%02d/%02dh", static_cast<int>(h.day),
                  static_cast<int>(h.hour));
    const int x = kRateLeft + k * slot_w;
    // The bar is inset by one unit on either side, which keeps neighbours apart; the width never
    // falls below 1, so narrow slots still show.
    svg += rect(x + 1, base - bar_h, std::max(1, slot_w - 2), bar_h, "#4a7ab5",
                std::string(label) + ": " + number(h.qsos) + " QSOs");
    running += h.qsos;
    // The line has its own scale, where the total reaches the top: 2 of 5 contacts give y = 220 -
    // 80 = 140. The point is set at the right edge of the slot, since the count is reached when
    // the hour is over.
    const int y = base - static_cast<int>(int64_t{running} * plot_h / std::max(1, total));
    line += (line.empty() ? "" : " ") + number(x + slot_w) + "," + number(y);
    // Every hour is labelled while they fit, else every fourth.
    if (slots <= 24 || k % 4 == 0) svg += svgText(x + slot_w / 2, base + 16, label, "middle");
  }
  // The line begins on the axis at the left edge, at zero contacts, so even a single hour gives
  // two points to join.
  svg += "<polyline points=\"" + number(kRateLeft) + "," + number(base) + " " + line +
         "\" fill=\"none\" stroke=\"#c0392b\" stroke-width=\"2\"/>";
  svg += svgText(kRateLeft - 6, kRateTop + 10, number(most), "end");
  svg += svgText(kRateLeft - 6, base, "0", "end");
  svg += svgText(kRateLeft + plot_w + 6, kRateTop + 10, number(total));
  svg += svgText(kRateLeft, kRateHeight - 4, "bars: QSOs in the hour (left scale)");
  svg += svgText(kRateLeft + plot_w, kRateHeight - 4, "line: QSOs so far (right scale)", "end");
  return svg + "</svg>";
}

std::string bandChart(const GameSummary& s) {
  const int height = 5 * kBandRow + 10;
  std::string svg = "<svg width=\"" + number(kBandWidth) + "\" height=\"" + number(height) +
                    "\" viewBox=\"0 0 " + number(kBandWidth) + " " + number(height) +
                    "\" role=\"img\" aria-label=\"QSOs by band\">";
  // The lower bound of 1 keeps the division below valid when no contact has a known band.
  int32_t most = std::max(1, *std::max_element(s.byBand.begin(), s.byBand.end()));
  const int plot_w = kBandWidth - kBandLeft - kBandRight;
  for (int b = 0; b < static_cast<int>(kBands.size()); ++b) {
    const int y = 5 + b * kBandRow;
    const int w = static_cast<int>(int64_t{s.byBand[b]} * plot_w / most);
    svg += svgText(kBandLeft - 8, y + kBandRow / 2 + 4, std::string(kBands[b].name) + " m", "end");
    // A band without contacts keeps a grey sliver one unit wide, so its row is still visible. The
    // count after it is placed by the true width w.
    svg += rect(kBandLeft, y + 4, std::max(w, 1), kBandRow - 8, s.byBand[b] ? "#3c8d5a" : "#ccc");
    svg += svgText(kBandLeft + w + 6, y + kBandRow / 2 + 4, number(s.byBand[b]));
  }
  return svg + "</svg>";
}

std::string sectionGrid(const GameSummary& s) {
  // Rounds up, so that a partly filled last row still counts: 75 sections in 15 columns give 89 /
  // 15 = 5 rows.
  const int rows = (kSaveSections + kGridColumns - 1) / kGridColumns;
  const int width = kGridColumns * kCellWidth + 2, height = rows * kCellHeight + 2;
  std::string svg = "<svg width=\"" + number(width) + "\" height=\"" + number(height) +
                    "\" viewBox=\"0 0 " + number(width) + " " + number(height) +
                    "\" role=\"img\" aria-label=\"sections worked\">";
  for (int k = 0; k < kSaveSections; ++k) {
    // The operators group from the left, as (k % 15) * 50 and (k / 15) * 30. Section 17 falls in
    // column 2 of row 1, at x = 101 and y = 31. The offset of 1 leaves room for the outline of the
    // outer cells.
    const int x = 1 + k % kGridColumns * kCellWidth, y = 1 + k / kGridColumns * kCellHeight;
    std::string name(sectionAbbreviation(k));
    svg += "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" +
           number(kCellWidth - 2) + "\" height=\"" + number(kCellHeight - 2) + "\" fill=\"" +
           (s.worked[k] ? "#3c8d5a" : "#fff") + "\" stroke=\"#888\"><title>" + htmlEscape(name) +
           (s.worked[k] ? ": worked" : ": missing") + "</title></rect>";
    svg += "<text x=\"" + number(x + kCellWidth / 2 - 1) + "\" y=\"" +
           number(y + kCellHeight / 2 + 4) + "\" text-anchor=\"middle\" fill=\"" +
           (s.worked[k] ? "#fff" : "#333") + "\">" + htmlEscape(name) + "</text>";
  }
  return svg + "</svg>";
}

// The value is escaped but the label is not, so labels must be literals free of markup characters.
std::string figureRow(std::string_view label, const std::string& value) {
  return "<tr><td>" + std::string(label) + "</td><td class=\"n\">" + htmlEscape(value) +
         "</td></tr>";
}

}  // namespace

std::string htmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // The casts are needed where char is signed: a byte of 80h or more would be negative there
        // and miss the first test. Control characters, line feeds and tabs included, also become
        // '?', so the result is plain ASCII and valid in the UTF-8 page.
        out +=
            static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
  }
  return out;
}

std::string formatReport(const GameSummary& s) {
  std::string title = "BRAVIK game " + s.saveName;
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  html += "<title>" + htmlEscape(title) + "</title>\n<style>" + std::string(kStyle) +
          "</style>\n</head>\n<body>\n";
  html += "<h1>" + htmlEscape(title) + "</h1>\n";
  if (!s.call.empty()) html += "<p>Operator " + htmlEscape(s.call) + "</p>\n";
  html += "<table class=\"figures\">\n";
  html += figureRow("QSOs", number(s.qsos)) + "\n";
  html += figureRow("Sections", number(s.sections) + " of " + number(kSaveSections)) + "\n";
  html += figureRow("Score", number(s.score)) + "\n";
  if (s.copyMode) html += figureRow("Verified score", number(s.verified)) + "\n";
  html += figureRow("Operating time", operatingTimeText(s.operatingMinutes)) + "\n";
  html += figureRow("Rate", s.rate ? number(*s.rate) + " QSOs an hour" : "-") + "\n";
  html += "</table>\n";
  // The full stop is added here, so a note must come without one.
  if (!s.note.empty()) html += "<p class=\"note\">Note: " + htmlEscape(s.note) + ".</p>\n";
  html += "<h2>Rate</h2>\n" + rateGraph(s) + "\n";
  html += "<h2>QSOs by band</h2>\n" + bandChart(s) + "\n";
  html += "<h2>Sections (" + number(s.sections) + " worked, " +
          number(static_cast<int64_t>(s.missingSections.size())) + " missing)</h2>\n" +
          sectionGrid(s) + "\n";
  // The chapter depends on copyMode and not on the list, so a game copied without a mistake says
  // "None." while a game without copying has no such chapter.
  if (s.copyMode) {
    html += "<h2>Busted contacts (" + number(static_cast<int64_t>(s.busted.size())) + ")</h2>\n";
    if (s.busted.empty()) {
      html += "<p>None.</p>\n";
    } else {
      html += "<table class=\"busted\">\n<tr><th>QSO</th><th>sent</th><th>typed</th></tr>\n";
      for (const BustedContact& b : s.busted) {
        html += "<tr><td>" + number(b.serial) + "</td><td>" + htmlEscape(b.sent) + "</td><td>" +
                htmlEscape(b.typed) + "</td></tr>\n";
      }
      html += "</table>\n";
    }
  }
  html += "</body>\n</html>\n";
  return html;
}

}  // namespace bravik
