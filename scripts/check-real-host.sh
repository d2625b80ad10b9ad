#!/usr/bin/env bash
# Compiles every mod source with clang -fsyntax-only against a checkout of the
# real UE4SS host (a Linux port of it, or upstream: the upstream Windows tree
# keeps its Unreal headers in a private submodule), prints each error with its
# class and counts them by class.
#
#   bash scripts/check-real-host.sh [options] <host checkout>
#
# Options:
#   --cxx PROGRAM       clang++ to use (default: the newest clang++-NN found, else clang++ 16 or newer)
#   --stdlib NAME       libc++ (default) or libstdc++: the port's standard library
#   --include DIR       one more include folder (e.g. a {fmt} the tree fetches at build time)
#   --define NAME[=V]   one more define (e.g. HAS_UI for a host built with its GUI)
#   --revision REV      the tree's host revision, for a tree that is not a git checkout
#   --probe             check scripts/check-real-host-probe.cpp instead of the mod's
#                       sources: a source with faults of a mod's own kind, whose
#                       errors the reference revision must class as the mod's
#   --keep              keep the temporary folder (empty headers, compiler output) and print its path
# Environment: JOBS=N compiles N sources at a time (default 4).
#
# The reference is the host revision the mod is written for: upstream
# RE-UE4SS d7e7826d. Only against a tree of that revision is an error the
# mod's own; against any other revision the host's API may have moved or
# changed, so what the tree's headers do not settle is undecided.
#
# The include folders are the tree's own and nothing else: UE4SS/include and
# generated_include, deps/{first,third}/*/include and generated_include, and
# the Unreal wrapper's extra roots (include/Unreal, include/Unreal/Core,
# generated_include/Platform/Linux). The defines are those the port's build
# gives a mod in Game__Shipping__Linux with the host's UI off.
#
# A header that a source includes and the tree does not hold at that path is
# reported, and an empty file stands in for it, so that the compile goes on and
# every use of what it would declare shows as an error. Nothing else is added
# (the one exception: std::jthread, which libc++ before 18 lacks and the host's
# headers use, is aliased to std::thread when the compiler has none).
#
# Each error gets a class, in this order:
#   tree: no header      a header that only the tree's headers include, and the
#                        tree does not hold (one it fetches when configured, or
#                        one of a submodule not checked out)
#   tree: in its header  the error stands in one of the tree's headers, and no
#                        line of the source instantiates what fails there
#   undecided            the tree is of another revision than the reference, or
#                        the source reaches a header the tree lacks, or one that
#                        fails in the tree (its errors may follow from those);
#                        a header the tree lacks in a folder that is empty in it
#                        (the private Unreal submodule) is undecided as well
#   mod: no header       the source includes a header the reference tree lacks
#                        (in a folder the tree holds)
#   mod: no include      the tree declares the name in a header the source does
#                        not reach: the source must include it
#   mod: no name         the name is in none of the tree's headers
#   mod: other form      the name is declared in a header the source reaches, in
#                        another form (signature, members), or a template of the
#                        tree fails for the arguments the source gives it
#   mod: unclassified    any other error in a source the reference tree compiles
# An error without a name of its own (a parse error after another), or about
# one of the mod's own names that the tree does not use, takes the class of the
# error before it in the same source.
#
# Exit status: 1 when some error is the mod's own, 3 when none is but some are
# undecided (nothing is proven either way), 0 when every error is the tree's or
# there is none, 2 on bad usage.
# A developer command: CI has no host tree.
set -euo pipefail

project=$(cd "$(dirname "$0")/.." && pwd)
cxx=
stdlib=libc++
extra=()
keep=0
tree=
revision=
probe_only=0
reference=d7e7826d

usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2; }

while (($#)); do
  case $1 in
    --cxx) cxx=$2; shift 2 ;;
    --stdlib) stdlib=$2; shift 2 ;;
    --include) extra+=("-isystem" "$2"); shift 2 ;;
    --define) extra+=("-D$2"); shift 2 ;;
    --revision) revision=$2; shift 2 ;;
    --probe) probe_only=1; shift ;;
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
no_unreal=0
[[ -d $tree/deps/first/Unreal/include/Unreal ]] || no_unreal=1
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

work=$(mktemp -d "${TMPDIR:-/tmp}/check-real-host.XXXXXX")
if ((keep)); then echo "temporary folder: $work"; else trap 'rm -rf "$work"' EXIT; fi
absent=$work/absent   # empty headers standing in for those the tree lacks
mkdir -p "$absent" "$work/out"
cat >"$work/jthread-prelude.hpp" <<'EOF2'
#pragma once
#include <thread>
#if !defined(__cpp_lib_jthread)
namespace std { using jthread = thread; }
#endif
EOF2

# The tree's revision: its git HEAD when it is a checkout of its own, else --revision.
tree_revision=$revision
if [[ -z $tree_revision && $(git -C "$tree" rev-parse --show-toplevel 2>/dev/null) == "$tree" ]]; then
  tree_revision=$(git -C "$tree" rev-parse HEAD)
fi
is_reference=0
if ((${#tree_revision} >= 7)) && [[ $tree_revision == "$reference"* || $reference == "$tree_revision"* ]]; then
  is_reference=1
fi
echo "host tree: $tree ($(git -C "$tree" log -1 --format='%h %cs' 2>/dev/null || echo 'not a git work tree'))"
if ((is_reference)); then
  echo "reference: upstream RE-UE4SS $reference; this tree is of that revision"
else
  echo "reference: upstream RE-UE4SS $reference; this tree: ${tree_revision:-unknown (give --revision)}, another revision: no error in a mod source is decided as the mod's"
fi
echo "compiler:  $cxx $("$cxx" -dumpversion), ${stdflags[*]}"
((no_unreal)) && echo "deps/first/Unreal is empty (a private submodule upstream): every Unreal header is missing, so only the UE4SS side is checked"

tree_includes=()
for r in "$tree"/UE4SS "$tree"/deps/first/* "$tree"/deps/third/*; do
  for sub in include generated_include; do
    [[ -d $r/$sub ]] && tree_includes+=("$r/$sub")
  done
done
unreal=$tree/deps/first/Unreal
for d in include/Unreal include/Unreal/Core generated_include/Platform/Linux; do
  [[ -d $unreal/$d ]] && tree_includes+=("$unreal/$d")
done
includes=(-I"$project" -I"$project/include")
for d in "${tree_includes[@]}"; do includes+=(-isystem "$d"); done
includes+=(-isystem "$absent")
defines=(-DUE_GAME -DUE_BUILD_SHIPPING -DPLATFORM_LINUX -DPLATFORM_UNIX -DLINUX
         -DOVERRIDE_PLATFORM_HEADER_NAME=Linux -DUBT_COMPILED_PLATFORM=Linux
         -Dprintf_s=printf -DDLLEXT=.so)
# -H lists every header a source reaches, for the classes above.
flags=(-std=c++20 "${stdflags[@]}" -fsyntax-only -fms-extensions -fPIC -w -ferror-limit=0
       -fno-color-diagnostics -fno-caret-diagnostics -H -include "$work/jthread-prelude.hpp")

if ((probe_only)); then
  scanned=(scripts/check-real-host-probe.cpp)
  sources=(scripts/check-real-host-probe.cpp)
else
  scanned=(host mod bridge anim core include)
  mapfile -t sources < <(cd "$project" && find host mod bridge anim core -name '*.cpp' ! -name '*_windows.cpp' | sort)
fi
# Folders of the tree that are empty or absent (a submodule not checked out):
# a header missing there may or may not exist in the host.
empty_parts=()
while IFS= read -r r; do
  [[ -n $r && ! -d $tree/$r || -z $(ls -A "$tree/$r" 2>/dev/null) ]] && empty_parts+=("$(basename "$r")")
done < <(sed -n -E 's/^[[:space:]]*path[[:space:]]*=[[:space:]]*(.*[^[:space:]])[[:space:]]*$/\1/p' "$tree/.gitmodules" 2>/dev/null)
for r in "$tree"/deps/first/* "$tree"/deps/third/*; do
  [[ -d $r && -z $(ls -A "$r") ]] && empty_parts+=("$(basename "$r")")
done
# Whether a source of the mod includes the header itself (else only the
# tree's headers do).
mod_includes() {
  (cd "$project" && grep -rqF "#include <$1>" "${scanned[@]}")
}
in_empty_part() {
  local p
  for p in ${empty_parts[@]+"${empty_parts[@]}"}; do [[ $1 == "$p"/* ]] && return 0; done
  return 1
}
jobs=${JOBS:-4}
compile_all() {
  local running=0 i
  for i in "${!sources[@]}"; do
    if ((running >= jobs)); then wait -n || true; running=$((running - 1)); fi
    (cd "$project" && "$cxx" "${flags[@]}" "${defines[@]}" "${includes[@]}" "${extra[@]}" "${sources[$i]}" \
       >"$work/out/$i" 2>&1 || true) &
    running=$((running + 1))
  done
  wait
}

# Headers the tree does not hold at the path a source includes get an empty
# stand-in: first those the mod's files include, then any a compile still misses.
declare -A lacking=()
stand_in() {
  [[ -n ${lacking[$1]:-} ]] && return 1
  lacking[$1]=1
  mkdir -p "$absent/$(dirname "$1")"
  : >"$absent/$1"
}
in_tree() {
  local d
  for d in "${tree_includes[@]}"; do [[ -f $d/$1 ]] && return 0; done
  return 1
}
while IFS= read -r header; do
  in_tree "$header" || stand_in "$header" || true
done < <(cd "$project" && grep -hoE '^#include <[^>]+>' -r "${scanned[@]}" | sed 's/#include <\(.*\)>/\1/' | sort -u |
         while read -r h; do printf '#include <%s>\n' "$h" | "$cxx" -x c++ -std=c++20 "${stdflags[@]}" -fsyntax-only - >/dev/null 2>&1 || echo "$h"; done)
for round in 1 2 3 4; do
  compile_all
  new=0
  while IFS= read -r header; do
    [[ -n $header ]] && stand_in "$header" && new=1
  done < <(sed -n "s/.*fatal error: '\([^']*\)' file not found.*/\1/p" "$work"/out/* | sort -u)
  ((new)) || break
done

# Pass 1: every error, with the name it is about (the first quoted name of
# the usual messages), whether a line of the mod's own instantiates it (a note
# "requested here" at a file that is not the tree's), and the headers each
# source reaches.
name_of() {
  sed -n -E "s/.*(undeclared identifier|unknown type name|no type named|no member named|no template named|no matching (member )?function for call to|no matching constructor for initialization of|member access into incomplete type|incomplete type) '([^']*)'.*/\3/p" <<<"$1" |
    sed -E 's/<.*//; s/^.*:://'
}
# Prints "<0|1><TAB><error line>" for each error of a compiler output.
errors_with_origin() {
  awk -v tree="$tree/" -v absent="$absent/" '
    function flush() { if (have) print from_mod "\t" err; have = 0 }
    /(^|: )(fatal )?error: / { flush(); err = $0; have = 1; from_mod = 0; next }
    / note: .*requested here/ {
      file = $0; sub(/:[0-9]+:[0-9]+: note: .*/, "", file)
      if (have && index(file, tree) != 1 && index(file, absent) != 1 && file !~ /^\/usr\//) from_mod = 1
      next
    }
    END { flush() }' "$1"
}
declare -a e_src=() e_line=() e_name=() e_from_mod=()
declare -A reached=() reached_lacking=() tree_failed=()
tree_root=$(realpath -m "$tree")
for i in "${!sources[@]}"; do
  out=$work/out/$i
  mapfile -t headers < <(sed -n -E 's/^\.+ (.*)$/\1/p' "$out" | (cd "$project" && xargs -r realpath -m) | sort -u)
  reached[$i]=" ${headers[*]} "
  for h in "${headers[@]}"; do
    [[ $h == "$absent"/* ]] && reached_lacking[$i]+=" ${h#"$absent"/}"
  done
  for h in ${reached_lacking[$i]:-}; do
    e_src+=("$i"); e_line+=("$absent/$h: error: not in the host tree: <$h>"); e_name+=(""); e_from_mod+=(0)
  done
  while IFS=$'\t' read -r from_mod line; do
    e_src+=("$i"); e_line+=("$line"); e_name+=("$(name_of "${line#*error: }")"); e_from_mod+=("$from_mod")
    where=${line%%: *}
    where=${where%%:*}
    if [[ $from_mod == 0 && $(realpath -m "$where" 2>/dev/null || echo "$where") == "$tree_root"/* ]]; then
      tree_failed[$i]=1
    fi
  done < <(errors_with_origin "$out")
done

for header in $(printf '%s\n' ${reached_lacking[@]+"${reached_lacking[@]}"} | tr ' ' '\n' | sort -u); do
  echo "not in tree: <$header> (an empty header stands in for it)"
done

# The tree's headers that hold each name, and the mod's own names, in one pass each.
printf '%s\n' "${e_name[@]}" | { grep -v '^$' || true; } | sort -u >"$work/names"
declare -A tree_holders=() own_names=()
if [[ -s $work/names ]]; then
  while IFS=: read -r file name; do
    tree_holders[$name]+=" $(realpath -m "$file")"
  done < <(grep -rHowF -f "$work/names" --include='*.hpp' --include='*.h' --include='*.inl' "${tree_includes[@]}" 2>/dev/null | sort -u)
  while IFS=: read -r file name; do
    own_names[$name]=1
  done < <(cd "$project" && grep -rHowF -f "$work/names" "${scanned[@]}" 2>/dev/null | sort -u)
fi

# Pass 2: the class of each error.
classes=("tree: no header" "tree: in its header" "undecided" "mod: no header" "mod: no include" "mod: no name" "mod: other form"
         "mod: unclassified")
declare -A count=() distinct_count=() seen=() errors_of=()
total=0
mod_errors=0
undecided=0
previous_src=-1
class=
for k in "${!e_line[@]}"; do
  i=${e_src[$k]}
  line=${e_line[$k]}
  name=${e_name[$k]}
  where=${line%%: *}
  where=${where%%:*}
  message=${line#*error: }
  ((i == previous_src)) || class=
  previous_src=$i
  # The errors of a source are decided as the mod's only against the reference
  # tree, when the tree holds every header the source reaches and none of them
  # fails on its own.
  decidable=0
  ((is_reference)) && [[ -z ${reached_lacking[$i]:-} && -z ${tree_failed[$i]:-} ]] && decidable=1
  if [[ $where == "$absent"/* || $message == *"' file not found"* ]]; then
    header=${where#"$absent"/}
    [[ $message == *"' file not found"* ]] && header=$(sed -E "s/.*'([^']*)' file not found.*/\1/" <<<"$message")
    if ! mod_includes "$header"; then
      class="tree: no header"
    elif ((is_reference)) && ! in_empty_part "$header"; then
      class="mod: no header"
    else
      class="undecided"
    fi
  elif [[ $(realpath -m "$where" 2>/dev/null || echo "$where") == "$tree_root"/* ]]; then
    if [[ ${e_from_mod[$k]} == 1 ]]; then
      # A template of the tree, given the source's arguments.
      if ((is_reference)) && [[ -z ${reached_lacking[$i]:-} ]]; then class="mod: other form"; else class="undecided"; fi
    else
      class="tree: in its header"
    fi
  elif ((!decidable)); then
    class="undecided"
  elif [[ -n $name ]]; then
    held=${tree_holders[$name]:-}
    if [[ -z $held && -n ${own_names[$name]:-} ]]; then
      # One of the mod's own names (a parameter, a function): the error follows
      # from the one before it, whose class it takes.
      [[ -n $class ]] || class="mod: unclassified"
    elif [[ -z $held ]]; then
      class="mod: no name"
    else
      reached_one=0
      for h in $held; do [[ ${reached[$i]} == *" $h "* ]] && reached_one=1; done
      if ((reached_one)); then class="mod: other form"; else class="mod: no include"; fi
    fi
  elif [[ -z $class ]]; then
    class="mod: unclassified"
  fi
  shown=$(sed "s|$project/||; s|$tree/|<host>/|; s|$absent/|<absent>/|" <<<"$line")
  if [[ -n $name && $class == "mod: no include" ]]; then
    # The header named after the name first, if the tree has one.
    for h in $(printf '%s\n' ${tree_holders[$name]} | awk -v n="/$name.hpp" '{ print (substr($0, length($0) - length(n) + 1) == n ? 0 : 1), $0 }' | sort -s -k1,1n | cut -d' ' -f2); do
      for d in "${tree_includes[@]}"; do
        d=$(realpath -m "$d")
        if [[ $h == "$d"/* ]]; then shown+=" (the tree has it in <${h#"$d"/}>)"; break 2; fi
      done
    done
  fi
  errors_of[$i]+="[$class] $shown"$'\n'
  count[$class]=$((${count[$class]:-0} + 1))
  if [[ -z ${seen[$shown]:-} ]]; then
    seen[$shown]=1
    distinct_count[$class]=$((${distinct_count[$class]:-0} + 1))
  fi
  total=$((total + 1))
  [[ $class == mod:* ]] && mod_errors=$((mod_errors + 1))
  [[ $class == undecided ]] && undecided=$((undecided + 1))
done
failed=0
for i in "${!sources[@]}"; do
  n=0
  [[ -n ${errors_of[$i]:-} ]] && n=$(printf '%s' "${errors_of[$i]}" | wc -l) && failed=$((failed + 1))
  printf '== %s: %d error(s)\n' "${sources[$i]}" "$n"
  printf '%s' "${errors_of[$i]:-}"
done
echo "errors by class (all, distinct: same place, same message):"
for c in "${classes[@]}"; do
  printf '  %-20s %5d %5d\n' "$c" "${count[$c]:-0}" "${distinct_count[$c]:-0}"
done
echo "total: $total error(s) in $failed of ${#sources[@]} source(s), ${#seen[@]} distinct; $mod_errors of the mod's own, $undecided undecided"
((mod_errors == 0)) || exit 1
((undecided == 0)) || exit 3
