#include "core/stringroom.h"

namespace kirumeo::core {

void GrowUnfilled(std::u16string& text, std::size_t size) {
    if (size <= text.size()) {
        text.resize(size);
        return;
    }
#if defined(__cpp_lib_string_resize_and_overwrite)
    text.resize_and_overwrite(size, [](char16_t*, std::size_t n) { return n; });
#elif defined(_LIBCPP_VERSION)
    // libc++ grew strings unfilled through an extension of its own before it had
    // resize_and_overwrite (its filesystem library uses it); the web build's copy is such a one.
    text.__resize_default_init(size);
#else
    text.resize(size);
#endif
}

} // namespace kirumeo::core
