// The headers that zor-reflect gen wrote at build time, compiled in GCC's GNU
// mode (-std=gnu++17, its default), where `unix` and `linux` are macros: the
// build fails if they do not compile there.
#include "commons_gen.h"
#include "fixtures_gen.h"
#include "jdk_gen.h"
#include "pair_flat_gen.h"
#include "pair_nested_gen.h"
