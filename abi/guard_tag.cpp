// ruvo_Tag's ABI guard: the one its clients' headers reference (ruvo_abi.h).
#include "ruvo_tag_export.h"

RUVO_ABI_DEFINE_GUARD(ruvo_Tag)
