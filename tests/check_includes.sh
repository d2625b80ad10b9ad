#!/usr/bin/env bash
# Compiles, one translation unit each and with nothing around it (no forced
# include, no precompiled header, no forwarding header):
#   headers  every public header of the stand-in host (sim/include), included alone;
#   sources  every source and header of the mod (host/ mod/ bridge/ anim/ core/,
#            and its public header for sibling mods in include/), against the
#            stand-in's headers, with only the headers it includes.
#
#   bash tests/check_includes.sh headers|sources <project> <c++ compiler> [flag...]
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
  *) echo "headers or sources, not '$what'" >&2; exit 2 ;;
esac

compile() {
  # $1: the unit. A header is included from a translation unit of its own.
  local unit=$1 std=()
  if [[ $unit == host/utf8/*.cpp ]]; then
    std=(-std=c++2b) # as its build compiles it (std::string::resize_and_overwrite)
  fi
  if [[ $what == headers ]]; then
    printf '#include <%s>\n' "$unit" | "$cxx" "${flags[@]}" -I sim/include -x c++ - 2>&1
  elif [[ $unit == *.hpp ]]; then
    printf '#include "%s"\n' "$unit" | "$cxx" "${flags[@]}" "${std[@]}" -I . -I include -I sim/include -x c++ - 2>&1
  else
    "$cxx" "${flags[@]}" "${std[@]}" -I . -I include -I sim/include "$unit" 2>&1
  fi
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
