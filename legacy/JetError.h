#pragma once

#include <stdexcept>

namespace morvalen {

// Thrown when a Jet file cannot be read: mdbtools failed, or the file's structure is damaged.
class JetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace morvalen
