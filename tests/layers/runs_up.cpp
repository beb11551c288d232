// The reduction reaching up into the program: it links the number model
// alone, so the program's headers are not there to be found.
#include "program/flow.hpp"
