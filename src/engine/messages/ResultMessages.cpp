// The text of a result that cannot be had, in both languages.
#include "messages/ResultMessages.h"

#include "language/Language.h"

const char* ResultOutOfMemoryText() {
  return InProgramLanguage("メモリが足りないため、結果を用意できません",
                           "There is not enough memory to prepare the result");
}
