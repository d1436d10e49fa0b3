#include "game/foundation/velmar.hpp"

namespace velmar {

VelmarNamespace VELMAR;

} // namespace velmar
