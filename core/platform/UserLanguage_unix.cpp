/*
 * Answers with an empty string without querying anything or failing.
 */
#include "core/platform/UserLanguage.h"

namespace quillarc {

std::string userInterfaceLocale() {
    return {};
}

} // namespace quillarc
