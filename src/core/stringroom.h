#pragma once

#include <cstddef>
#include <string>

namespace kirumeo::core {

// Makes `text` `size` units long without filling the units it adds: they hold no value until
// written, and the caller writes every one of them before anything reads them (or cuts the
// string back). A builder that writes its markup straight into a string saves the pass over
// memory that resize spends on zeros. Without the standard library's support (the standard call,
// or libc++'s older extension), the units are filled after all.
void GrowUnfilled(std::u16string& text, std::size_t size);

} // namespace kirumeo::core
