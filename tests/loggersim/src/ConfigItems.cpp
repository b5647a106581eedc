#include "loggersim/LoggerModel.h"

namespace loggersim {

std::size_t LoggerModel::ConfigWidth(unsigned item)
{
    switch (item) {
    case 0: case 8: case 9: case 10: case 11: case 12: case 7: return 4;
    case 1: return 6;
    case 2: case 14: case 15: case 24: case 30: case 31: case 32: case 33: case 34: case 35: case 38: case 41: return 2;
    case 18: return 6;  // the engine's shunt resistors
    case 21: return 4;  // the engine's two DAC outputs
    case 3: return 32;
    case 6: return 82;
    case 13: case 16: case 17: case 20: case 23: case 28: case 29: return 46;
    case 22: return 30;
    case 25: case 26: case 36: return 257;
    case 27: return 47;
    case 37: return 64;
    case 39: return 200;
    case 42: return 102;
    case 43: return 12;  // the small logger's three reference calibration floats
    default: return 0;
    }
}

}  // namespace loggersim
