// The one value a function that can fail returns.
//
// A Status is either ok or a failure with a kind, an optional numeric code
// and a one-line message. The kind says what sort of failure it was, so
// that callers can branch on it; the number is the code the programs show
// (the table viewer's error numbers, an I/O result code of platform/file.h,
// 0 when there is none); the message is the text a person reads.
//
// StatusOr<T> carries a value on success and a failure Status otherwise.
// Both are [[nodiscard]]: a failure cannot be dropped by accident.
#ifndef PLATFORM_STATUS_H_
#define PLATFORM_STATUS_H_

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class [[nodiscard]] Status {
 public:
  enum class Kind {
    kOk,
    kNotFound,         // a file or an item that is not there
    kCorruption,       // a file that contradicts its format
    kIoError,          // the system refused a read, a write, a rename...
    kInvalidArgument,  // the caller or the user gave something unusable
    kBusy,             // another process holds what is needed (a lock)
    kNotSupported,     // a request this build or this file cannot serve
  };

  // An ok status.
  Status() = default;
  static Status Ok() { return Status(); }
  static Status NotFound(std::string_view message, int number = 0) {
    return Status(Kind::kNotFound, number, message);
  }
  static Status Corruption(std::string_view message, int number = 0) {
    return Status(Kind::kCorruption, number, message);
  }
  static Status IoError(std::string_view message, int number = 0) {
    return Status(Kind::kIoError, number, message);
  }
  static Status InvalidArgument(std::string_view message, int number = 0) {
    return Status(Kind::kInvalidArgument, number, message);
  }
  static Status Busy(std::string_view message, int number = 0) {
    return Status(Kind::kBusy, number, message);
  }
  static Status NotSupported(std::string_view message, int number = 0) {
    return Status(Kind::kNotSupported, number, message);
  }

  bool ok() const { return kind_ == Kind::kOk; }
  Kind kind() const { return kind_; }
  // The program's numeric code for this failure, 0 when it has none.
  int number() const { return number_; }
  // The text a person reads; empty for an ok status.
  const std::string& message() const { return message_; }

  // "error N: message" when there is a number, else the message; "ok" for ok.
  std::string ToString() const {
    if (ok()) return "ok";
    if (number_ == 0) return message_;
    return "error " + std::to_string(number_) + ": " + message_;
  }

 private:
  Status(Kind kind, int number, std::string_view message)
      : kind_(kind), number_(number), message_(message) {}

  Kind kind_ = Kind::kOk;
  int number_ = 0;
  std::string message_;
};

// A value of type T, or the failure that kept it from being made.
template <typename T>
class [[nodiscard]] StatusOr {
 public:
  // REQUIRES: !status.ok().
  StatusOr(Status status) : status_(std::move(status)) {}  // NOLINT: implicit by design
  StatusOr(T value) : value_(std::move(value)) {}          // NOLINT: implicit by design

  bool ok() const { return status_.ok(); }
  const Status& status() const { return status_; }
  // REQUIRES: ok().
  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }

 private:
  Status status_;
  std::optional<T> value_;
};

}  // namespace platform

#endif  // PLATFORM_STATUS_H_
