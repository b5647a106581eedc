#include "ProgramLocale.h"

#include <clocale>

namespace decimal {

void KeepProgramNumbersInTheCLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace decimal
