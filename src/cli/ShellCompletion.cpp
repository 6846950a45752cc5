// Writes the bash completion of orbelle-render into the folder given on the command line, from
// the effects' parameter table and the option table, so it offers exactly what the program
// takes: the effects, each effect's --PARAM names, the values of its choices, and files of the
// formats it reads. Run by the build.
#include <cstdio>
#include <fstream>
#include <string>

#include "cli/OptionTable.h"
#include "effects/EffectRegistry.h"

namespace {

// The file names offered as sources and results, by extension, whatever their case.
constexpr const char* kAudioExtensions[] = {"wav"};

std::string Joined(const std::string& separator, auto&& words) {
  std::string out;
  for (const auto& word : words) {
    if (!out.empty()) out += separator;
    out += word;
  }
  return out;
}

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
                                                       {OptionValue::OptionalEffect, "none"}};
  for (const auto& [value, kind] : kinds) {
    const std::string names = OptionNames(value);
    if (!names.empty()) cases += "    " + names + ") REPLY=" + kind + " ;;\n";
  }
  // A short option holds its value in the same word as well: -j4.
  std::string attached;
  for (const OptionRow& row : RenderOptions()) {
    const bool takesValue = row.value == OptionValue::Word || row.value == OptionValue::Folder;
    if (row.shortName == nullptr || !takesValue) continue;
    attached += (attached.empty() ? "" : "|") + std::string(row.shortName) + "?*";
  }
  if (!attached.empty()) cases += "    " + attached + ") REPLY=none ;;\n";
  return cases;
}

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

std::string EffectNames() {
  std::string names;
  for (const EffectDescriptor* effect : AllEffects()) {
    names += names.empty() ? effect->cliName : std::string(" ") + effect->cliName;
  }
  return names;
}

std::string BashCompletion() {
  return R"(# bash completion for orbelle-render                         -*- shell-script -*-
# Written from orbelle-render's parameter table when the program was built.

_orbelle_render_effects=')" +
         EffectNames() + R"('
_orbelle_render_options=')" +
         EveryOptionName() + R"('
_orbelle_render_extensions=')" +
         Joined(" ", kAudioExtensions) + R"('

# What a general option takes: none, word or folder; "parameter" for an effect's own.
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
      for extension in $_orbelle_render_extensions; do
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
      [[ $REPLY != none ]] && awaiting=$word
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
    case $REPLY in
      folder) _orbelle_render_files "$value" folders ;;
      parameter)
        _orbelle_render_choices "$effect" "$option"
        local -a choices=($(compgen -W "$REPLY" -- "$value"))
        # Where "=" does not split the word, the whole --name=value is replaced.
        if [[ $current == --*=* && $COMP_WORDBREAKS != *=* ]]; then
          choices=("${choices[@]/#/$option=}")
        fi
        COMPREPLY=("${choices[@]}")
        ;;
    esac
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orbelle-completion FOLDER\n");
    return 2;
  }
  const std::string path = std::string(argv[1]) + "/orbelle-render";
  std::ofstream file(path, std::ios::binary);
  file << BashCompletion();
  file.close();
  if (file) return 0;
  std::fprintf(stderr, "orbelle-completion: cannot write %s\n", path.c_str());
  return 1;
}
