// The program reaching down into the reduction it links: this compiles, so
// the two refusals beside it are the layers' and nothing else's.
#include "program/flow.hpp"
#include "reduction/reduction.hpp"
