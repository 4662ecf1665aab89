#include "translation/online.h"

namespace translation {

void _create_fallback_client() {}

}  // namespace translation
