#pragma once
// How every layer says that something expected did not work: a value, or a
// one-line message for the user. A function that can fail returns a
// Result<T> (or a Status when there is no value to give); a library never
// prints and never exits, and the command that called it decides what the
// message becomes on stderr and which exit code goes with it. Exceptions
// are kept for what cannot happen.
//
//   Result<Config> config = ReadConfig(path);
//   if (!config.ok()) return Report(config.error());
//   Use(*config);
#include <cstdlib>
#include <string>
#include <utility>
#include <variant>

namespace foucault {

// Whom the failure is to be blamed on, for the exit code a command gives
// it: the request itself (a usage error: a file name of the wrong kind, a
// mirror too large for the paper asked for), or the rest of the world (a
// file that cannot be read or written, a log that does not read).
enum class ErrorKind { kFailed, kBadRequest };

class Error {
 public:
  explicit Error(std::string message, ErrorKind kind = ErrorKind::kFailed)
      : message_(std::move(message)), kind_(kind) {}

  // One line, without a line end.
  [[nodiscard]] const std::string& message() const { return message_; }
  [[nodiscard]] ErrorKind kind() const { return kind_; }
  [[nodiscard]] bool bad_request() const { return kind_ == ErrorKind::kBadRequest; }

 private:
  std::string message_;
  ErrorKind kind_;
};

inline Error BadRequest(std::string message) { return Error(std::move(message), ErrorKind::kBadRequest); }

namespace result_detail {
// Reading the value of a failed result, or the error of a good one, is a
// fault of the program, not of its input: it ends the program at once.
[[noreturn]] inline void Misused() { std::abort(); }
}  // namespace result_detail

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}      // NOLINT(google-explicit-constructor)
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    Check();
    return std::get<0>(state_);
  }
  [[nodiscard]] const T& value() const& {
    Check();
    return std::get<0>(state_);
  }
  T&& value() && {
    Check();
    return std::get<0>(std::move(state_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  [[nodiscard]] const Error& error() const {
    if (ok()) result_detail::Misused();
    return std::get<1>(state_);
  }
  [[nodiscard]] const std::string& message() const { return error().message(); }

 private:
  void Check() const {
    if (!ok()) result_detail::Misused();
  }

  std::variant<T, Error> state_;
};

// A result without a value: done, or why not.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }

  [[nodiscard]] const Error& error() const {
    if (ok()) result_detail::Misused();
    return error_;
  }
  [[nodiscard]] const std::string& message() const { return error().message(); }

 private:
  Error error_{""};
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace foucault
