#pragma once
#include <exception>
#include <stdexcept>
#include <string>

namespace Palvorn::Serialization {

// Malformed JSON structure. The parser raises it; the callers of the JSON layer catch it.
class InvalidJsonFormatException : public std::runtime_error {
public:
    explicit InvalidJsonFormatException(const std::string& message, std::exception_ptr inner = nullptr)
        : std::runtime_error(message), inner_(std::move(inner)) {}

    const std::exception_ptr& InnerException() const { return inner_; }

private:
    std::exception_ptr inner_;
};

}  // namespace Palvorn::Serialization
