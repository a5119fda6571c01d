#pragma once
// The error kinds every layer reports. Messages are the texts callers and tests compare.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace core {

// A bad argument: which argument, why, and the offending value as text.
class ArgumentError : public std::invalid_argument {
 public:
  explicit ArgumentError(std::string message, std::string name = {}, std::string value = {})
      : std::invalid_argument(message), message_(std::move(message)), name_(std::move(name)),
        value_(std::move(value)) {}
  const std::string& message() const { return message_; }
  const std::string& name() const { return name_; }
  const std::string& value() const { return value_; }

 private:
  std::string message_, name_, value_;
};

// Malformed text or bytes. `offset` is where in the input the fault was found, when known.
class FormatError : public std::runtime_error {
 public:
  explicit FormatError(std::string message, std::optional<size_t> offset = std::nullopt)
      : std::runtime_error(message), message_(std::move(message)), offset_(offset) {}
  const std::string& message() const { return message_; }
  std::optional<size_t> offset() const { return offset_; }

 private:
  std::string message_;
  std::optional<size_t> offset_;
};

// An operation called when the object's state does not allow it.
class StateError : public std::logic_error {
 public:
  explicit StateError(std::string message) : std::logic_error(message), message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

}  // namespace core
