// How a long engine operation (Pack, Reindex) shows how far it has come.
//
// The caller injects a Progress; the engine calls Start once with the
// number of records it will go through, Step after each record, and End
// when it has finished or given up (End comes after every Start). The
// viewer draws its progress window here; batch runs and tests give none or
// a recorder. Nothing here can fail.
#ifndef TABLE_PROGRESS_H_
#define TABLE_PROGRESS_H_

#include <cstdint>

namespace table {

enum class ProgressKind { kReindex, kPack };

class Progress {
 public:
  virtual ~Progress() = default;
  virtual void Start(ProgressKind kind, int64_t total) = 0;
  // `record`: the record just done (1-based).
  virtual void Step(int64_t record) = 0;
  virtual void End() = 0;
};

}  // namespace table

#endif  // TABLE_PROGRESS_H_
