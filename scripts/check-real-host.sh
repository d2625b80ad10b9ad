#!/usr/bin/env bash
# Compiles every mod source with clang -fsyntax-only against a checkout of the
# real UE4SS host (a Linux port of it: the upstream Windows tree keeps its
# Unreal headers in a private submodule) and prints each error.
#
#   bash scripts/check-real-host.sh [options] <host checkout>
#
# Options:
#   --cxx PROGRAM       clang++ to use (default: the newest clang++-NN found, else clang++ 16 or newer)
#   --stdlib NAME       libc++ (default) or libstdc++: the port's standard library
#   --include DIR       one more include folder (e.g. a {fmt} the tree fetches at build time)
#   --define NAME[=V]   one more define (e.g. HAS_UI for a host built with its GUI)
#   --keep              keep the generated compatibility folder and print its path
# Environment: JOBS=N compiles N sources at a time (default 4).
#
# The include folders are the tree's own: UE4SS/include and generated_include,
# deps/{first,third}/*/include and generated_include, and the Unreal wrapper's
# extra roots (include/Unreal, include/Unreal/Core, generated_include/Platform/Linux).
# The defines are those the port's build gives a mod in Game__Shipping__Linux
# with the host's UI off.
#
# An older tree lacks some of the current header paths. For each one it lacks,
# the script writes a forwarder in a temporary folder and says so: to the
# header's old name where the tree has one, or an empty header where the tree
# has no counterpart (the uses of its symbols then show as errors). A tree that
# has the current paths gets no forwarder. Missing standard-library pieces the
# host's headers need (std::jthread before libc++ 18) get a stand-in alias.
#
# Exit status: 0 when no source has an error, 1 when some have, 2 on bad usage.
# A developer command: CI has no host tree.
set -euo pipefail

project=$(cd "$(dirname "$0")/.." && pwd)
cxx=
stdlib=libc++
extra=()
keep=0
tree=

usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2; }

while (($#)); do
  case $1 in
    --cxx) cxx=$2; shift 2 ;;
    --stdlib) stdlib=$2; shift 2 ;;
    --include) extra+=("-isystem" "$2"); shift 2 ;;
    --define) extra+=("-D$2"); shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) usage ;;
    -*) echo "unknown option: $1" >&2; usage ;;
    *) [[ -z $tree ]] || usage; tree=$1; shift ;;
  esac
done
[[ -n $tree ]] || usage
tree=$(cd "$tree" && pwd)
if [[ ! -f $tree/UE4SS/include/Mod/CppUserModBase.hpp ]]; then
  echo "$tree: not a UE4SS checkout (no UE4SS/include/Mod/CppUserModBase.hpp)" >&2
  exit 2
fi
if [[ ! -d $tree/deps/first/Unreal/include/Unreal ]]; then
  echo "$tree: deps/first/Unreal is empty (a private submodule upstream); use a port that vendors it" >&2
  exit 2
fi
case $stdlib in libc++|libstdc++) ;; *) echo "--stdlib: libc++ or libstdc++" >&2; exit 2 ;; esac

if [[ -z $cxx ]]; then
  for v in 22 21 20 19 18 17 16; do
    if command -v clang++-$v >/dev/null; then cxx=clang++-$v; break; fi
  done
fi
if [[ -z $cxx ]] && command -v clang++ >/dev/null && (($(clang++ -dumpversion | cut -d. -f1) >= 16)); then
  cxx=clang++
fi
if [[ -z $cxx ]] || ! command -v "$cxx" >/dev/null; then
  echo "no clang++ 16 or newer found; on Debian: apt-get install clang-16 libc++-16-dev libc++abi-16-dev" >&2
  exit 2
fi
# libc++ 16 and 17 keep std::format behind -fexperimental-library.
probe='#include <format>\n#include <source_location>\nauto s = std::format("{}", 1);\n'
stdflags=(-stdlib="$stdlib")
if ! printf "$probe" | "$cxx" -x c++ -std=c++20 "${stdflags[@]}" -fsyntax-only - 2>/dev/null; then
  stdflags+=(-fexperimental-library)
fi
if ! printf "$probe" | "$cxx" -x c++ -std=c++20 "${stdflags[@]}" -fsyntax-only - 2>/dev/null; then
  echo "$cxx with $stdlib lacks <format> or <source_location>, which the host's headers need" >&2
  [[ $stdlib == libc++ && ${cxx##*-} =~ ^[0-9]+$ ]] && echo "on Debian: apt-get install libc++-${cxx##*-}-dev libc++abi-${cxx##*-}-dev" >&2
  exit 2
fi

compat=$(mktemp -d "${TMPDIR:-/tmp}/check-real-host.XXXXXX")
if ((keep)); then echo "compatibility folder: $compat"; else trap 'rm -rf "$compat"' EXIT; fi

# Current header path -> the older tree's headers that held its symbols.
forwarders=(
  "Unreal/CoreUObject/UObject/Class.hpp|Unreal/UStruct.hpp Unreal/UClass.hpp Unreal/UFunction.hpp Unreal/UScriptStruct.hpp"
  "Unreal/CoreUObject/UObject/UnrealType.hpp|Unreal/FProperty.hpp Unreal/Property/F*.hpp Unreal/Property/NumericPropertyTypes.hpp"
  "Unreal/Hooks/Hooks.hpp|Unreal/Hooks.hpp"
  "Unreal/Engine/UDataTable.hpp|"
)
roots=(UE4SS/include deps/first/*/include deps/third/*/include)
found_in_tree() {
  local r
  for r in "${roots[@]}"; do
    for d in "$tree"/$r; do [[ -f $d/$1 ]] && return 0; done
  done
  return 1
}

echo "host tree: $tree ($(git -C "$tree" log -1 --format='%h %cs' 2>/dev/null || echo 'not a git work tree'))"
echo "compiler:  $cxx $("$cxx" -dumpversion), ${stdflags[*]}"
for entry in "${forwarders[@]}"; do
  header=${entry%%|*}
  old=${entry#*|}
  found_in_tree "$header" && continue
  mkdir -p "$compat/$(dirname "$header")"
  {
    echo "#pragma once"
    for pattern in $old; do
      for f in "$tree"/deps/first/Unreal/include/$pattern; do
        [[ -f $f ]] && echo "#include <${f#"$tree"/deps/first/Unreal/include/}>"
      done
    done
  } >"$compat/$header"
  if [[ -n $old ]]; then
    echo "not in tree: <$header>, forwarded to ${old}"
  else
    echo "not in tree: <$header>, no counterpart (empty)"
  fi
done
if ! found_in_tree String/StringType.hpp; then
  # Older trees name the 16-bit text types UECharType/UEStringType in File/Macros.hpp.
  mkdir -p "$compat/String"
  cat >"$compat/String/StringType.hpp" <<'EOF'
#pragma once
#include <File/Macros.hpp>
namespace RC {
using CharType = UECharType;
using StringType = UEStringType;
using StringViewType = UEStringViewType;
}
EOF
  echo "not in tree: <String/StringType.hpp>, forwarded to File/Macros.hpp (RC::CharType/StringType/StringViewType = RC::UECharType/UEStringType/UEStringViewType)"
fi
cat >"$compat/check-real-host-prelude.hpp" <<'EOF'
#pragma once
#include <thread>
#if !defined(__cpp_lib_jthread)
namespace std { using jthread = thread; }
#endif
EOF

includes=(-I"$project" -I"$project/include" -isystem "$compat")
for r in "$tree"/UE4SS "$tree"/deps/first/* "$tree"/deps/third/*; do
  for sub in include generated_include; do
    [[ -d $r/$sub ]] && includes+=(-isystem "$r/$sub")
  done
done
unreal=$tree/deps/first/Unreal
for d in include/Unreal include/Unreal/Core generated_include/Platform/Linux; do
  [[ -d $unreal/$d ]] && includes+=(-isystem "$unreal/$d")
done
defines=(-DUE_GAME -DUE_BUILD_SHIPPING -DPLATFORM_LINUX -DPLATFORM_UNIX -DLINUX
         -DOVERRIDE_PLATFORM_HEADER_NAME=Linux -DUBT_COMPILED_PLATFORM=Linux
         -Dprintf_s=printf -DDLLEXT=.so)
flags=(-std=c++20 "${stdflags[@]}" -fsyntax-only -fms-extensions -fPIC -w -ferror-limit=0
       -fno-color-diagnostics -fno-caret-diagnostics -include check-real-host-prelude.hpp)

mapfile -t sources < <(cd "$project" && find host mod bridge anim core -name '*.cpp' ! -name '*_windows.cpp' | sort)
mkdir -p "$compat/out"
jobs=${JOBS:-4}
running=0
for i in "${!sources[@]}"; do
  if ((running >= jobs)); then wait -n || true; running=$((running - 1)); fi
  (cd "$project" && "$cxx" "${flags[@]}" "${defines[@]}" "${includes[@]}" "${extra[@]}" "${sources[$i]}" \
     >"$compat/out/$i" 2>&1 || true) &
  running=$((running + 1))
done
wait

total=0
failed=0
declare -A distinct=()
for i in "${!sources[@]}"; do
  errors=$(grep -E '(^|: )(fatal )?error: ' "$compat/out/$i" | sed "s|$project/||; s|$tree/|<host>/|; s|$compat/|<compat>/|" || true)
  n=0
  [[ -n $errors ]] && n=$(wc -l <<<"$errors")
  printf '== %s: %d error(s)\n' "${sources[$i]}" "$n"
  if ((n)); then
    echo "$errors"
    failed=$((failed + 1))
    total=$((total + n))
    while IFS= read -r line; do distinct["$line"]=1; done <<<"$errors"
  fi
done
echo "total: $total error(s) in $failed of ${#sources[@]} source(s), ${#distinct[@]} distinct (same place, same message)"
((total == 0))
