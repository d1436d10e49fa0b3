// The game executable: the program's wiring handed to the start-up, and the game run.

#include "game/foundation/program.hpp"
#include "game/program/programHooks.hpp"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return velmar::runVelmar(args, velmar::programHooks());
}
