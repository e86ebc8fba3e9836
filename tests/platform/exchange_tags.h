// The tag array that the archive exchange between hosts stores and expects:
// empty, short and long texts (past the small-string buffer, and one longer
// than 255 bytes so its length needs two bytes), and bytes above 0x7F.
#ifndef RUVO_TESTS_EXCHANGE_TAGS_H
#define RUVO_TESTS_EXCHANGE_TAGS_H

#include <string>

#include "OvTagArray.h"

namespace ruvo_test {

OvTagArray ExchangeTags();

// "" when `tags` holds exactly ExchangeTags(), else the first difference.
std::string DifferenceFromExchangeTags(OvTagArray& tags);

// The archive of ExchangeTags(), as this host stores it.
std::string StoredExchangeTags();

}  // namespace ruvo_test

#endif  // RUVO_TESTS_EXCHANGE_TAGS_H
