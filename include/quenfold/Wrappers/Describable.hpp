#pragma once

#include <concepts>
#include <ostream>
#include <string_view>

namespace quenfold {

/// A type that can put itself into words.
template <class T>
concept Describable = requires(const T& value) {
  { value.description() } -> std::convertible_to<std::string_view>;
};

/// A type that offers an interactive page something richer than words, such as an attributed text or an image.
template <class T>
concept CustomTrellenDisplayConvertible = requires(const T& value) { value.trellenDescription(); };

/// Whatever has a `description` prints it.
template <Describable T>
std::ostream& operator<<(std::ostream& stream, const T& value) {
  return stream << value.description();
}

}  // namespace quenfold
