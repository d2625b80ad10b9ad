#!/usr/bin/env bash
# Compiles, one translation unit each and with nothing around it (no forced
# include, no precompiled header, no forwarding header):
#   headers  every public header of the stand-in host (sim/include), included alone;
#   sources  every source and header of the mod (host/ mod/ bridge/ anim/ core/,
#            and its public header for sibling mods in include/), against the
#            stand-in's headers, with only the headers it includes;
#   stand-in every source and private header of the stand-in itself (sim/src,
#            sim/host, sim/scenario), with only the headers it includes (the
#            build compiles them in unity batches, which hide a missing one).
#
#   index    docs/mod-headers.md against the headers: for each header its tables
#            name, one unit that includes that header alone and uses each name
#            (a class complete, a function or member declared), and the log
#            levels' numbers.
#
#   bash tests/check_includes.sh headers|sources|stand-in|index <project> <c++ compiler> [flag...]
#
# Sources of the other platform's seam are left out (os_windows.cpp on Linux,
# os_linux.cpp on Windows). Prints each failure's diagnostics and one closing
# line: "<what>: N of N compile on their own" when all do.
set -uo pipefail

what=${1:?headers or sources}
project=${2:?project folder}
cxx=${3:?compiler}
shift 3
flags=(-fsyntax-only -std=c++20 -Wall -Wextra -Wpedantic -Werror "$@")

cd "$project" || exit 2
case $("$cxx" -dumpmachine) in
  *mingw*|*windows*) other_seam=os_linux.cpp ;;
  *) other_seam=os_windows.cpp ;;
esac

units=()
case $what in
  headers)
    while IFS= read -r f; do units+=("$f"); done < <(cd sim/include && find . -name '*.hpp' | sed 's|^\./||' | sort)
    ;;
  sources)
    while IFS= read -r f; do units+=("$f"); done < <(find host mod bridge anim core include \( -name '*.cpp' -o -name '*.hpp' \) \
      ! -name "$other_seam" | sort)
    ;;
  stand-in)
    # A header that its own source includes first is checked with that source.
    while IFS= read -r f; do
      if [[ $f == *.hpp && -f ${f%.hpp}.cpp ]] &&
          [[ $(grep -m1 '^#include' "${f%.hpp}.cpp") == *[/\"]"$(basename "$f")\""* ]]; then
        continue
      fi
      units+=("$f")
    done < <(find sim/src sim/host sim/scenario \( -name '*.cpp' -o -name '*.hpp' \) ! -name "$other_seam" | sort)
    ;;
  index)
    # "| `Name` | kind | `Header` |" rows of the index; the log levels' "| `LogLevel::X` | N |".
    index=docs/mod-headers.md
    [[ -f $index ]] || { echo "no $index" >&2; exit 2; }
    rows=$(sed -n 's/^| `\([^`]*\)` | \(class\|function\|member\) | `\([^`]*\)` |$/\3|\2|\1/p' "$index")
    levels=$(sed -n 's/^| `\(LogLevel::[A-Za-z]*\)` | \([0-9]*\) |$/\1|\2/p' "$index")
    [[ -n $rows && -n $levels ]] || { echo "no index rows in $index" >&2; exit 2; }
    while IFS= read -r f; do units+=("$f"); done < <(cut -d'|' -f1 <<<"$rows" | sort -u)
    units+=(DynamicOutput/OutputDevice.hpp-levels)
    ;;
  *) echo "headers, sources, stand-in or index, not '$what'" >&2; exit 2 ;;
esac

compile() {
  # $1: the unit. A header is included from a translation unit of its own.
  local unit=$1 std=()
  if [[ $unit == host/utf8/*.cpp ]]; then
    std=(-std=c++2b) # as its build compiles it (std::string::resize_and_overwrite)
  fi
  if [[ $what == headers ]]; then
    printf '#include <%s>\n' "$unit" | "$cxx" "${flags[@]}" -I sim/include -x c++ - 2>&1
  elif [[ $what == index ]]; then
    index_unit "$unit" | "$cxx" "${flags[@]}" -Wno-unused-local-typedefs -I sim/include -x c++ - 2>&1
  elif [[ $what == stand-in ]]; then
    # The stages' headers as "scenario/<stage>/...", the library's own as its build defines it.
    local stand_in=(-I sim -I sim/include -I include -DUE4SS_SIM_BUILDING)
    if [[ $unit == *.hpp ]]; then
      printf '#include "%s"\n' "$unit" | "$cxx" "${flags[@]}" "${stand_in[@]}" -I . -x c++ - 2>&1
    else
      "$cxx" "${flags[@]}" "${stand_in[@]}" "$unit" 2>&1
    fi
  elif [[ $unit == *.hpp ]]; then
    printf '#include "%s"\n' "$unit" | "$cxx" "${flags[@]}" "${std[@]}" -I . -I include -I sim/include -x c++ - 2>&1
  else
    "$cxx" "${flags[@]}" "${std[@]}" -I . -I include -I sim/include "$unit" 2>&1
  fi
}

# The unit of one header of the index: each of its names used.
index_unit() {
  local header=$1 n=0 kind name
  if [[ $header == *-levels ]]; then
    printf '#include <%s>\n' "${header%-levels}"
    while IFS='|' read -r name number; do
      printf 'static_assert(RC::%s == %s, "%s is %s");\n' "$name" "$number" "$name" "$number"
    done <<<"$levels"
    return
  fi
  printf '#include <%s>\nnamespace RC::Unreal {}\nusing namespace RC;\nusing namespace RC::Unreal;\n' "$header"
  printf 'struct probe_type {};\n'
  while IFS='|' read -r h kind name; do
    [[ $h == "$header" ]] || continue
    n=$((n + 1))
    # A template's parameters T, K, V stand for any type; a name without a
    # namespace is in RC::Unreal.
    name=$(sed -E 's/([<,] *)[TKV]\b/\1probe_type/g' <<<"$name")
    [[ $name == *::* ]] || name=RC::Unreal::$name
    case $kind in
      class) printf 'static_assert(sizeof(%s) > 0, "%s is complete");\n' "$name" "$name" ;;
      function) printf 'void probe_%d() { using %s; }\n' "$n" "$name" ;;
      member) printf 'struct probe_%d : %s { using %s; };\n' "$n" "${name%::*}" "$name" ;;
    esac
  done <<<"$rows"
}

log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT
jobs=${JOBS:-4}
i=0
for unit in "${units[@]}"; do
  (
    if out=$(compile "$unit"); then :; else
      printf 'FAILED: %s\n%s\n' "$unit" "$out" > "$log/$i.fail"
    fi
  ) &
  i=$((i + 1))
  if ((i % jobs == 0)); then wait; fi
done
wait

failed=0
for f in "$log"/*.fail; do
  [[ -e $f ]] || continue
  cat "$f"
  failed=$((failed + 1))
done
total=${#units[@]}
if ((failed)); then
  echo "$what: $failed of $total do not compile on their own"
  exit 1
fi

# A name lives only in the header where the host declares it: each probe
# includes a header that does not declare the name, and must not compile.
absent=0
if [[ $what == headers ]]; then
  probes=(
    "Unreal/CoreUObject/UObject/UnrealType.hpp|RC::Unreal::FStrProperty* probe = nullptr;"
    "Unreal/UObjectGlobals.hpp|auto probe = sizeof(RC::Unreal::UObject);"
    "DynamicOutput/OutputDevice.hpp|auto probe = &RC::Output::has_internal_error;"
  )
  for probe in "${probes[@]}"; do
    header=${probe%%|*}
    if printf '#include <%s>\n%s\n' "$header" "${probe#*|}" |
        "$cxx" "${flags[@]}" -I sim/include -x c++ - >/dev/null 2>&1; then
      echo "FAILED: <$header> declares what it should not: ${probe#*|}"
      exit 1
    fi
    absent=$((absent + 1))
  done
fi
if [[ $what == headers ]]; then
  echo "$what: $absent names absent from headers the host does not declare them in"
fi
echo "$what: $total of $total compile on their own"
