// A promotion service reply, as any server could send it: whatever it holds, only Android application ids
// may come out of it, because they end up in store links.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "promo/PromoService.h"

namespace {
void mustBeIdOrEmpty(const std::string& id) {
  if (!id.empty() && !promo::isValidAppId(id)) std::abort();
  if (!id.empty() && promo::storeLink(id) != "market://details?id=" + id) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  promo::Reply reply = promo::parseReply(reinterpret_cast<const char*>(data), size);
  for (const std::string* id : {&reply.promotedApp, &reply.newApp, &reply.exitPromoApp, &reply.exitThumbA[0],
                                &reply.exitThumbA[1], &reply.exitThumbB[0], &reply.exitThumbB[1]})
    mustBeIdOrEmpty(*id);
  // A thumbnail holds both of its ids or none.
  if (reply.exitThumbA[0].empty() != reply.exitThumbA[1].empty()) std::abort();
  if (reply.exitThumbB[0].empty() != reply.exitThumbB[1].empty()) std::abort();
  return 0;
}
