#include "game/foundation/velmar.hpp"

namespace velmar {

VelmarNamespace VELMAR;

void VelmarNamespace::setGeometry(double originX, double originY, double visibleWidth, double visibleHeight) {
    x = originX;
    y = originY;
    width = visibleWidth;
    height = visibleHeight;
    center = {x + width / 2, y + height / 2};
    spellsLine = y + height - 20;
    heightMultiplier = height / 480;
    widthMultiplier = width / 320;
}

void VelmarNamespace::setSinglePlayerLines() {
    archersLineTop = y;
    archersLineBottom = y + height - 60;
    obstaclesLineBottom = archersLineBottom + 70;
    obstaclesLineTop = archersLineTop - 70;
    gameType = "single";
    multiType.reset();
}

void VelmarNamespace::setTwoPlayerLines() {
    archersLineTop = y + 40;
    archersLineBottom = y + height - 40;
    obstaclesLineBottom = archersLineBottom + 80;
    obstaclesLineTop = archersLineTop - 80;
    gameType = "multi";
    multiType = "deathmatch";
}

} // namespace velmar
