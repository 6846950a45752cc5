// The effects' parameter tables: the texts every row carries, and the binding of rows to fields.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "effects/EffectRegistry.h"
#include "effects/ImageRotate.h"
#include "effects/StreetEcho.h"

namespace {

bool PlainText(const std::string& text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

// Help texts and tooltips are generated from these rows, so a row without its texts, or two
// rows that a command line or a dialog cannot tell apart, is a fault of the table.
TEST(EffectTablesTest, EveryRowHasItsTextsAndItsOwnName) {
  for (const EffectDescriptor* effect : AllEffects()) {
    std::set<std::string> names;
    for (const ParameterSpec& parameter : effect->parameters) {
      SCOPED_TRACE(std::string(effect->cliName) + " --" + parameter.cliName);
      const std::string description = parameter.description.english;
      const std::string unit = parameter.unit.english;
      EXPECT_FALSE(description.empty());
      EXPECT_STRNE(parameter.description.japanese, "");
      EXPECT_EQ(unit.empty(), *parameter.unit.japanese == '\0') << unit;
      EXPECT_TRUE(PlainText(description)) << description;
      EXPECT_TRUE(PlainText(unit) || unit == "°") << unit;
      EXPECT_TRUE(names.insert(parameter.cliName).second);
    }
  }
}

TEST(EffectTablesTest, EachRowFillsItsOwnField) {
  ParameterValues values(kStreetEchoParameters.parameters.size());
  for (size_t i = 0; i < values.size(); ++i) values[i].position = 1000 + static_cast<int>(i);
  const StreetEchoParams street = ParamsFrom<kStreetEchoParameters>(values);
  for (int row = 0; row < 5; ++row) {
    const int first = 1000 + 4 * row;
    EXPECT_EQ(street.rows[row].level, first) << "row " << row;
    EXPECT_EQ(street.rows[row].delay, first + 1) << "row " << row;
    EXPECT_EQ(street.rows[row].pan, first + 2) << "row " << row;
    EXPECT_EQ(street.rows[row].frontBack, first + 3) << "row " << row;
  }
  EXPECT_EQ(street.inputLevel, 1020);

  // The first radio button is Left, the second Right.
  ParameterValues rotate = StartValues(kImageRotateEffect);
  EXPECT_EQ(ParamsFrom<kImageRotateParameters>(rotate).direction, Side::Left);
  rotate[0].position = 1;
  rotate[1].position = 70;
  rotate[2].position = -135;
  const ImageRotateParams turned = ParamsFrom<kImageRotateParameters>(rotate);
  EXPECT_EQ(turned.direction, Side::Right);
  EXPECT_EQ(turned.speed, 70);
  EXPECT_EQ(turned.startAngle, -135);
}

}  // namespace
