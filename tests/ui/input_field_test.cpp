// The text input field: focus by press, typing, Backspace, limits, and the text mirrored for the game to read.

#include "ui_fixture.hpp"

#include "platform/core/log.hpp"
#include "platform/ui/input_field.hpp"

namespace lb {
namespace {

class InputFieldTest : public UiTest {
 protected:
  // The field writes its string to Value and shows Hint while it is empty. Elsewhere, centred at
  // (140, 360), gives a press somewhere to land outside the field.
  InputFieldTest() {
    Image* box = image("NameField", {0, 0}, 200);  // 540..740 × 260..460
    field = box->gameObject().AddComponent<InputField>();
    value = element("Value", &box->gameObject())->gameObject().AddComponent<Text>();
    hint = element("Hint", &box->gameObject())->gameObject().AddComponent<Text>();
    hint->text = "Your name";
    field->textComponent = value;
    field->placeholder = hint;
    image("Elsewhere", {-500, 0}, 100);
  }
  InputField* field = nullptr;
  Text* value = nullptr;
  Text* hint = nullptr;
};

TEST_F(InputFieldTest, TypingGoesToTheFocusedFieldAndIsMirrored) {
  play("0 text ignored   # no focus yet\n"
       "1 ui press NameField\n"
       "2 text Ana\n"
       "3 key down Backspace\n"
       "4 text ne é\n"
       "5 mouse down 140 360   # a press elsewhere ends the entry\n"
       "6 text more\n");
  // Runs frames 0 and 1: the text sent before the press is lost, and focus alone does not hide the
  // hint while the field is empty.
  world.step(2);
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(field->text, "");
  EXPECT_TRUE(hint->gameObject().activeSelf());
  world.step();
  EXPECT_EQ(field->text, "Ana");
  EXPECT_EQ(value->text, "Ana");
  EXPECT_FALSE(hint->gameObject().activeSelf());
  world.step(2);
  // Backspace leaves "An", and the next text, with its space and accented letter, is appended to
  // it.
  EXPECT_EQ(field->text, "Anne é");
  world.step(2);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(value->text, "Anne é");
}

TEST_F(InputFieldTest, ReturnEndsTheEntryAndTheLimitCountsCharacters) {
  field->characterLimit = 4;
  play("0 mouse down 640 360\n0 mouse up\n1 text ééé\n2 text abc\n3 key down Return\n4 text x\n");
  world.step(3);
  // The limit counts characters, not bytes: three é take six bytes in UTF-8 yet leave room for one
  // more, so "abc" is cut to "a".
  EXPECT_EQ(field->text, "éééa");
  world.step(2);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(field->text, "éééa");
}

TEST_F(InputFieldTest, BackspaceRemovesAWholeCharacter) {
  field->text = "aé";
  field->Backspace();
  EXPECT_EQ(field->text, "a");
  field->Backspace();
  // One press more than there are characters: on an empty field Backspace does nothing.
  field->Backspace();
  EXPECT_EQ(field->text, "");
}

// The step copies the string to Value and hides the hint although the field never gains focus, so
// the mirroring does not depend on typing.
TEST_F(InputFieldTest, TextSetByCodeShowsAndANonInteractableFieldTakesNoFocus) {
  field->text = "KING";
  field->interactable = false;
  play("0 ui press NameField\n");
  LogCapture quiet;
  world.step();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(value->text, "KING");
  EXPECT_FALSE(hint->gameObject().activeSelf());
}

}  // namespace
}  // namespace lb
