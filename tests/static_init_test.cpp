// The platform's string constants and the library, used from another shared library's static
// initialisers: they are built by then, whatever order the objects of that library take.
#include <gtest/gtest.h>

#include <string>

#include "early_user/early_user.h"
#include "tebplatform/model/structs/EOwnership.h"
#include "xmlpp/xmlpp.h"

using tebplatform::model::structs::EOwnershipMode;

TEST(StaticInitialisation, ConstantsAreBuiltForALibraryLoadedAfterThem) {
  const early_user::SSeenAtLoad& seen = early_user::SeenAtLoad();
  EXPECT_EQ("NotSet", seen.notSet);
  EXPECT_EQ("Exclusive", seen.exclusive);
  EXPECT_EQ("Shared", seen.shared);
  EXPECT_EQ("Managed", seen.managed);
  EXPECT_EQ(xmlpp::CXmlNode::DefaultDateTimeFormat, seen.dateTimeFormat);
  EXPECT_FALSE(seen.dateTimeFormat.empty());
}

TEST(StaticInitialisation, RecordsAreWrittenWhileALibraryLoads) {
  const early_user::SSeenAtLoad& seen = early_user::SeenAtLoad();
  EXPECT_EQ(
      "<?xml version=\"1.0\"?><OwnershipInfo Id=\"{00000000-0000-0000-0000-000000000000}\" "
      "Name=\"\" Type=\"None\" Mode=\"NotSet\"/>",
      seen.ownershipXml);
  EXPECT_EQ("<?xml version=\"1.0\"?><E at=\"1970-01-01T00:00:00.000000Z\"/>", seen.dateTimeXml);
}
