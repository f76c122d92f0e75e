// Store links on a desktop: a note says they open on a phone; with --open-links the store's web page goes to
// the browser, for the two kinds of link the game opens, and nothing that is not one of them.
#include "host/desktop/links.h"

#include <gtest/gtest.h>

namespace {

struct LinkCase {
  const char* url;
  const char* page;  // storeWebPage
};

const LinkCase kLinks[] = {
    {"market://search?q=pub:Pebblewick", "https://play.google.com/store/search?q=pub:Pebblewick"},
    {"market://details?id=co.pebblewick.cakes",
     "https://play.google.com/store/apps/details?id=co.pebblewick.cakes"},
    {"market://search?q=two words&x=1", "https://play.google.com/store/search?q=two%20words%26x%3D1"},
    {"market://details?id=co.x&y=1", ""},  // an app id has no '&'
    {"market://details?id=", ""},
    {"market://details?id=bad id", ""},
    {"market://search?q=", ""},
    {"market://collection?c=new", ""},
    {"https://example.com/privacy", ""},
    {"marketing://details?id=co.x", ""},
};

TEST(StoreLinks, BecomeTheStoresWebPage) {
  for (const LinkCase& c : kLinks) EXPECT_EQ(host::storeWebPage(c.url), c.page) << c.url;
}

TEST(StoreLinks, SayWhereTheyOpen) {
  const std::string search = "market://search?q=pub:Pebblewick";
  host::LinkHandling shown = host::handleLink(search, false);
  EXPECT_EQ(shown.open, "");
  EXPECT_EQ(shown.note, host::kStoreOnAPhone);
  host::LinkHandling opened = host::handleLink(search, true);
  EXPECT_EQ(opened.open, "https://play.google.com/store/search?q=pub:Pebblewick");
  EXPECT_EQ(opened.note, host::kStoreInTheBrowser);
  host::LinkHandling odd = host::handleLink("market://details?id=bad id", true);
  EXPECT_EQ(odd.open, "");
  EXPECT_EQ(odd.note, host::kStoreOnAPhone);
  // Other links are the browser's, with --open-links only, and need no note.
  EXPECT_EQ(host::handleLink("https://example.com/a", true).open, "https://example.com/a");
  EXPECT_EQ(host::handleLink("https://example.com/a", false).open, "");
  EXPECT_EQ(host::handleLink("https://example.com/a", true).note, "");
}

}  // namespace
