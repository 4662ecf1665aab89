#pragma once
// Free-text translation between two languages through the online endpoint, with a fallback
// service.

namespace translation {

// Creates the fallback translation client; part of the module's first-loading effects.
void _create_fallback_client();

}  // namespace translation
