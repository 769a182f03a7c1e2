/*
 * Shortens a type's run-time name for log text.
 */
#include "foundations/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>

namespace vt {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangled buffer comes from malloc, so it is freed, after name has copied it.
    std::free(demangled);
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace vt
