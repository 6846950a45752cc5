// Writes the bash and zsh completions of orbelle-render into the folder given on the command
// line, from the effects' parameter table and the option table, so they offer exactly what the
// program takes: the effects, each effect's --PARAM names, the values of its choices, and files
// of the formats it reads. Run by the build.
#include <algorithm>
#include <cstdio>
#include <string>

#include "cli/EffectTexts.h"
#include "cli/GeneratedFile.h"
#include "cli/OptionTable.h"
#include "effects/EffectRegistry.h"

namespace {

// The file names offered as sources and results, by extension, whatever their case.
constexpr const char* kAudioExtensions[] = {"wav",  "flac", "mp3",  "ogg", "oga", "opus",
                                            "aiff", "aif",  "aifc", "caf", "w64"};

// The separator goes in before each word once out holds something, so none trails at the end and
// an empty range gives an empty string. Empty words at the start would get no separator.
std::string Joined(const std::string& separator, auto&& words) {
  std::string out;
  for (const auto& word : words) {
    if (!out.empty()) out += separator;
    out += word;
  }
  return out;
}

// The names of all rows of one kind, joined as the alternatives of a bash case pattern: a row with
// "-a" and "--all" adds "-a|--all". The result is empty when no row has the kind, which
// OptionValueCases has to test.
std::string OptionNames(OptionValue value) {
  std::string names;
  for (const OptionRow& row : RenderOptions()) {
    if (row.value != value) continue;
    for (const char* name : {row.shortName, row.longName}) {
      if (name != nullptr) names += names.empty() ? name : std::string("|") + name;
    }
  }
  return names;
}

// Parted by spaces rather than bars, because the bash script hands this list to compgen -W, which
// splits it into words.
std::string EveryOptionName() {
  std::string names;
  for (const OptionRow& row : RenderOptions()) {
    for (const char* name : {row.shortName, row.longName}) {
      if (name != nullptr) names += names.empty() ? name : std::string(" ") + name;
    }
  }
  return names;
}

// A case arm for each kind of general option; an option of no row there is an effect's
// parameter, which always takes a value.
std::string OptionValueCases() {
  std::string cases;
  const std::pair<OptionValue, const char*> kinds[] = {{OptionValue::None, "none"},
                                                       {OptionValue::Word, "word"},
                                                       {OptionValue::Folder, "folder"},
                                                       {OptionValue::OptionalEffect, "effect"}};
  // The kind words are the values that the fixed part of the bash script compares REPLY with, so a
  // word changed here must change there too.
  for (const auto& [value, kind] : kinds) {
    const std::string names = OptionNames(value);
    // An arm without a pattern is a syntax error in bash, and it would keep the whole completion
    // from loading.
    if (!names.empty()) cases += "    " + names + ") REPLY=" + kind + " ;;\n";
  }
  // A short option holds its value in the same word as well: -j4.
  std::string attached;
  for (const OptionRow& row : RenderOptions()) {
    const bool takesValue = row.value == OptionValue::Word || row.value == OptionValue::Folder;
    if (row.shortName == nullptr || !takesValue) continue;
    // "?*" asks for at least one character after the name. "-j" alone therefore still matches its
    // exact arm above and waits for the next word, while "-j4" gets none and the next word is read
    // on its own.
    attached += (attached.empty() ? "" : "|") + std::string(row.shortName) + "?*";
  }
  if (!attached.empty()) cases += "    " + attached + ") REPLY=none ;;\n";
  return cases;
}

// One arm per effect, whose REPLY is its parameter names with their dashes, as in "--a --b". The
// names stand in single quotes in the script, so they must hold no quote themselves.
std::string ParameterCases() {
  std::string cases;
  for (const EffectDescriptor* effect : AllEffects()) {
    std::string names;
    for (const ParameterSpec& parameter : effect->parameters) {
      names += (names.empty() ? "--" : " --") + std::string(parameter.cliName);
    }
    cases += "    " + std::string(effect->cliName) + ") REPLY='" + names + "' ;;\n";
  }
  return cases;
}

// The key is the effect and the option together, since two effects may use one parameter name with
// different choices. It holds a space, so the pattern has to be quoted. Parameters of other kinds
// get no arm and end in the script's last one, which offers nothing.
std::string ChoiceCases() {
  std::string cases;
  for (const EffectDescriptor* effect : AllEffects()) {
    for (const ParameterSpec& parameter : effect->parameters) {
      if (parameter.kind != ControlKind::RadioPair) continue;
      cases += "    '" + std::string(effect->cliName) + " --" + parameter.cliName + "') REPLY='" +
               parameter.choices[0] + " " + parameter.choices[1] + "' ;;\n";
    }
  }
  return cases;
}

// The script looks a word up by putting a space on both sides of the word and of this list, so the
// names must be parted by exactly one space and contain none.
std::string EffectNames() {
  std::string names;
  for (const EffectDescriptor* effect : AllEffects()) {
    names += names.empty() ? effect->cliName : std::string(" ") + effect->cliName;
  }
  return names;
}

std::string BashCompletion() {
  // Fixed script text with the generated tables set between its pieces. The generated arms have to
  // stand before each "*)" arm, because case takes the first match. The script joins the split
  // words again, walks them to find the effect and any option still waiting for its value, and
  // then offers values, option names, effects or files. A plain raw string ends at the first
  // parenthesis followed by a double quote, so the script text must not contain that pair.
  return R"(# bash completion for orbelle-render                         -*- shell-script -*-
# Written from orbelle-render's parameter table when the program was built.

_orbelle_render_effects=')" +
         EffectNames() + R"('
_orbelle_render_options=')" +
         EveryOptionName() + R"('
_orbelle_render_extensions=')" +
         Joined(" ", kAudioExtensions) + R"('

# What a general option takes: none, word, folder or effect (only as --help=EFFECT); "parameter"
# for an effect's own.
_orbelle_render_option_value() {
  case $1 in
)" + OptionValueCases() +
         R"(    *) REPLY=parameter ;;
  esac
}

_orbelle_render_parameters() {
  case $1 in
)" + ParameterCases() +
         R"(    *) REPLY= ;;
  esac
}

_orbelle_render_choices() {
  case "$1 $2" in
)" + ChoiceCases() +
         R"(    *) REPLY= ;;
  esac
}

# Folders, and files whose extension is one that orbelle-render reads.
_orbelle_render_files() {
  local IFS=$'\n' name extension lower folders_only=$2
  compopt -o filenames 2>/dev/null
  for name in $(compgen -f -- "$1"); do
    if [[ -d $name ]]; then
      COMPREPLY+=("$name")
    elif [[ -z $folders_only ]]; then
      lower=${name,,}
      for extension in ${_orbelle_render_extensions// /$'\n'}; do
        if [[ $lower == *."$extension" ]]; then
          COMPREPLY+=("$name")
          break
        fi
      done
    fi
  done
}

_orbelle_render() {
  COMPREPLY=()
  # COMP_WORDS splits --name=value at the "=": the pieces are joined again, so each argument
  # is one word as orbelle-render sees it.
  local -a arguments=()
  local i word previous
  for ((i = 1; i <= COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    previous=
    ((${#arguments[@]})) && previous=${arguments[-1]}
    if [[ $previous == --* && ( ($word == = && $previous != *=*) ||
      ($word != = && $previous == *=) ) ]]; then
      arguments[-1]+=$word
    else
      arguments+=("$word")
    fi
  done
  local current=${arguments[-1]}
  local effect= positionals=0 awaiting= ended= REPLY
  for ((i = 0; i < ${#arguments[@]} - 1; i++)); do
    word=${arguments[i]}
    if [[ -n $awaiting ]]; then
      awaiting=
    elif [[ -n $ended || $word == - || $word != -* ]]; then
      if [[ $positionals -eq 0 && " $_orbelle_render_effects " == *" $word "* ]]; then
        effect=$word
      fi
      ((positionals++))
    elif [[ $word == -- ]]; then
      ended=1
    elif [[ $word != *=* ]]; then
      _orbelle_render_option_value "$word"
      # An effect after --help is a word of its own, not the option's value.
      [[ $REPLY != none && $REPLY != effect ]] && awaiting=$word
    fi
  done

  local option= value=$current
  if [[ -n $awaiting ]]; then
    option=$awaiting
  elif [[ -z $ended && $current == --*=* ]]; then
    option=${current%%=*}
    value=${current#*=}
  fi
  if [[ -n $option ]]; then
    _orbelle_render_option_value "$option"
    local candidates=
    case $REPLY in
      folder)
        _orbelle_render_files "$value" folders
        return 0
        ;;
      effect) candidates=$_orbelle_render_effects ;;
      parameter)
        _orbelle_render_choices "$effect" "$option"
        candidates=$REPLY
        ;;
    esac
    local -a choices=($(compgen -W "$candidates" -- "$value"))
    # Where "=" does not split the word, the whole --name=value is replaced.
    if [[ $current == --*=* && $COMP_WORDBREAKS != *=* ]]; then
      choices=("${choices[@]/#/$option=}")
    fi
    COMPREPLY=("${choices[@]}")
    return 0
  fi

  if [[ -z $ended && $current == -* ]]; then
    _orbelle_render_parameters "$effect"
    COMPREPLY=($(compgen -W "$_orbelle_render_options $REPLY" -- "$current"))
  elif [[ $positionals -eq 0 ]]; then
    COMPREPLY=($(compgen -W "$_orbelle_render_effects" -- "$current"))
  else
    _orbelle_render_files "$current"
  fi
  return 0
}
complete -F _orbelle_render orbelle-render
)";
}

// A word in single quotes for zsh.
std::string SingleQuoted(const std::string& text) {
  // Nothing can be escaped inside single quotes, so an apostrophe closes the quotes, adds an
  // escaped one and opens them again: it's becomes 'it'\''s'.
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A description as _arguments reads it between brackets.
std::string Described(const std::string& text) {
  // A bare closing bracket would end the description early, and colons part the fields of a
  // specification, so "a: b" is written as "a\: b".
  std::string out;
  for (const char c : text) {
    if (c == '[' || c == ']' || c == ':' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// An option's description up to the end of its first clause, as a zsh listing shows it.
std::string Headline(const std::string& text) {
  size_t end = text.find("; ");
  // npos is the largest size_t, so the minimum is whichever mark comes first, or npos when neither
  // is there. "Quiet; no notes. More." gives "Quiet".
  end = std::min(end, text.find(". "));
  // A text of a single clause loses only its final period; without one, end stays npos and substr
  // returns the whole text.
  if (end == std::string::npos && text.ends_with('.')) end = text.size() - 1;
  return text.substr(0, end);
}

// One _arguments specification for each name of a row, the short and the long one apart, since the
// sign that follows the name differs between them.
std::string ZshOptionArguments() {
  std::string arguments;
  for (const OptionRow& row : RenderOptions()) {
    for (const char* name : {row.shortName, row.longName}) {
      if (name == nullptr) continue;
      // Comparing the pointers is enough, as name is a copy of one of the row's two.
      const bool isShort = name == row.shortName;
      std::string argument = name;
      std::string action;
      // "=-" accepts the value only after "=" in the same word, and the double colon makes it
      // optional. "->effect" sets the state that the end of the zsh script tests to list the
      // effects. The short name gets no action and is offered as a plain flag.
      if (row.value == OptionValue::OptionalEffect && !isShort) {
        argument += "=-";
        action = "::effect:->effect";
      } else if (row.value == OptionValue::Word) {
        // With "+" the value may follow in the same word or the next one, as in -j4 or -j 4; "="
        // allows the same for a long name after an equals sign. This branch and the next need a
        // valueName that is not nullptr.
        argument += isShort ? "+" : "=";
        action = std::string(":") + row.valueName + ":";
      } else if (row.value == OptionValue::Folder) {
        argument += isShort ? "+" : "=";
        action = std::string(":") + row.valueName + ":_files -/";
      }
      arguments +=
          "  " +
          SingleQuoted(argument + "[" + Described(Headline(row.description)) + "]" + action) + "\n";
    }
  }
  return arguments;
}

// Options that take no value of their own next word, as a case pattern.
std::string ZshWordsWithoutValue() {
  // This arm stands before "-?*" in the zsh script, which makes the next word an option's value.
  // What is not matched here therefore swallows a word: "-j4" matches "-j?*" and passes, while
  // "-j" alone, a long name that takes a value, or an effect's parameter without "=" falls through
  // to that arm.
  std::string names = "--*=*";
  for (const OptionRow& row : RenderOptions()) {
    const bool takesValue = row.value == OptionValue::Word || row.value == OptionValue::Folder;
    for (const char* name : {row.shortName, row.longName}) {
      if (name == nullptr) continue;
      if (!takesValue) names += std::string("|") + name;
      if (takesValue && name == row.shortName) names += std::string("|") + name + "?*";
    }
  }
  return names;
}

// Each arm fills the parameters array for one effect, which the script passes to _arguments beside
// the general options. An effect not yet typed matches no arm and leaves the array empty.
std::string ZshParameterCases() {
  std::string cases;
  for (const EffectDescriptor* effect : AllEffects()) {
    cases += "    " + std::string(effect->cliName) + ") parameters=(\n";
    for (const ParameterSpec& parameter : effect->parameters) {
      std::string action;
      switch (parameter.kind) {
        case ControlKind::Slider:
          // The range is only the message shown for the value; the empty action after the last
          // colon offers nothing to insert.
          action = ":" + std::to_string(parameter.minimum) + ".." +
                   std::to_string(parameter.maximum) + ":";
          break;
        case ControlKind::RadioPair:
          // Words in parentheses are the candidates themselves, parted by a space, so a choice
          // must be a single word.
          action =
              std::string(":choice:(") + parameter.choices[0] + " " + parameter.choices[1] + ")";
          break;
        case ControlKind::Chart:
          // The colon inside the message is escaped, or the message would end at INDEX and the
          // rest would be read as the action.
          action = ":INDEX\\:VALUE,...:";
          break;
      }
      const std::string description = ParameterDescription(parameter, Language::English);
      cases += "      " +
               SingleQuoted("--" + std::string(parameter.cliName) + "=[" + Described(description) +
                            "]" + action) +
               "\n";
    }
    cases += "    ) ;;\n";
  }
  return cases;
}

// _describe splits each entry at its first unescaped colon into name and description, so a colon
// in the summary does no harm but one in an effect's name would.
std::string ZshEffects() {
  std::string effects;
  for (const EffectDescriptor* effect : AllEffects()) {
    effects += "  " +
               SingleQuoted(effect->cliName + (":" + EffectSummary(*effect, Language::English))) +
               "\n";
  }
  return effects;
}

std::string ZshCompletion() {
  // Becomes the alternatives of a glob, as in (wav|flac), after (#i), which ignores case. The
  // qualifier (-.) then keeps regular files, links to them included.
  std::string pattern;
  for (const char* extension : kAudioExtensions) {
    pattern += pattern.empty() ? extension : std::string("|") + extension;
  }
  // The raw strings here need the zsh delimiter because the script's file pattern contains a
  // parenthesis followed by a double quote, which would end a plain one. In the script, words[1]
  // is the command itself, so the search for the effect starts at 2 and stops before the word
  // being completed.
  return R"zsh(#compdef orbelle-render
# zsh completion for orbelle-render, written from its parameter table when the program was built.

local curcontext=$curcontext state line ret=1
local -a general=(
)zsh" + ZshOptionArguments() +
         R"zsh()
local -a effects=(
)zsh" + ZshEffects() +
         R"zsh()
# The effect is the first word that is neither an option nor an option's value.
local effect= word awaiting= i
for ((i = 2; i < CURRENT; i++)); do
  word=$words[i]
  if [[ -n $awaiting ]]; then
    awaiting=
    continue
  fi
  case $word in
    --) break ;;
    )zsh" +
         ZshWordsWithoutValue() +
         R"zsh() ;;
    -?*) awaiting=1 ;;
    *)
      effect=$word
      break
      ;;
  esac
done
local -a parameters
case $effect in
)zsh" + ZshParameterCases() +
         R"zsh(esac
_arguments -C -S : $general $parameters '1:effect:->effect' \
  '*:audio file:_files -g "*.(#i)()zsh" +
         pattern + R"zsh()(-.)"' && ret=0
if [[ $state == effect ]]; then
  _describe -t effects effect effects && ret=0
fi
return ret
)zsh";
}

}  // namespace

// Exits with 2 for a wrong number of arguments, 1 when a file could not be written and 0 when both
// were.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orbelle-completion FOLDER\n");
    return 2;
  }
  // The file names matter to the shells: bash-completion looks for a file named after the command,
  // and zsh for one with an underscore before it. If the first write fails, the second is not
  // tried.
  const bool written =
      WriteGeneratedFile("orbelle-completion", argv[1], "orbelle-render", BashCompletion()) &&
      WriteGeneratedFile("orbelle-completion", argv[1], "_orbelle-render", ZshCompletion());
  return written ? 0 : 1;
}
