#pragma once
// VELMAR: the game's namespace table - switches, geometry and shared services published at start-up.

namespace velmar {

struct VelmarNamespace {
    // Log switches, read at every message.
    bool debug = false;
    bool info = false;
    bool error = true;
};

extern VelmarNamespace VELMAR;

} // namespace velmar
