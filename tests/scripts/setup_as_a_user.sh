#!/usr/bin/env bash
# The set-up scripts run as a user runs them, on a small project of their own: the real
# scripts/setup.sh, configure.sh and fuzz.sh, beside a stand-in program and stand-in fuzz
# targets that build in seconds. Each case checks what the user sees and what is left.
#
#   compiler-path: standing in docs/, CXX=../tools/cxx ../scripts/setup.sh run builds with
#     that launcher (it notes its calls) and starts the program; CXX="tools/launch g++", a
#     path that names nothing from docs/, is refused and changes nothing.
#   compiler-link: CXX names a link to clang++ (itself a link to clang, a driver that links
#     C++ only when called by a C++ name), by its path, then by its name on PATH, then by a
#     path whose ".." follows a link to a folder (the shell goes up from the folder the link
#     points to): the build folder keeps the link as its compiler, in the folder the shell
#     finds it in, and the program, which needs the C++ library, links and starts.
#   removed-folder: standing in a folder that has been removed, setup.sh run (by its full
#     path) builds and starts the program, and configure.sh configures, neither saying more
#     about that folder than bash says as it starts there; with CXX=tools/cxx, a path from
#     that folder, it says that the folder is gone, ends with 2 and changes nothing.
#   interrupted-fuzz-step: a failing fuzz target is told with the input it kept; Ctrl+C
#     (SIGINT to the step's process group) while a target runs is told as an interruption,
#     ends with 130, names no kept input and leaves no scratch folder; the same where the
#     script ignores SIGINT (started in the background by another script) and only the
#     target (libFuzzer) sees it.
#   interrupted-build-and-tests: Ctrl+C while a compiler writes the program's object, then
#     while a test runs: the last line says which step stopped, the command ends with 130,
#     and neither the half-written object nor the tests' temporary folder is left.
#   leftovers: the check of /tmp and /dev/shm that ends a test run and each fuzz target
#     (tests/scripts/temporary_folder.sh) names what the run made there, in either folder,
#     and neither what was there at its start, nor what another user made meanwhile, nor what
#     is named after another of the project's programs. As root, the other user is nobody (an
#     entry is handed to it); where no entry can be handed to another user, a stand-in `id`
#     makes the check's user another one, and the case says so. Names are read whole, a
#     newline or a ";" in them included, in the shared folders and in the run's own.
#   missing-packages: a user who is not root, one package missing, the command started from
#     the project's folder, from the folder above it, from docs/ and by its full path (in the
#     home folder, so told from "~" as the user typed it): where the package
#     cannot be installed (no sudo, sudo refuses the user, apt-get fails) the command names
#     the package, why it is not installed, then on lines of their own the command that
#     installs it as root and the command to run then, as the user started it, and stops with
#     1; where sudo works it asks sudo to install it, as before.
#
#   tests/scripts/setup_as_a_user.sh <repository> <scratch folder> <case>
set -euo pipefail
src=$1
scratch=$2
case_name=$3

fail() {
  echo "FAILED: $*" >&2
  [ -f "$scratch/out" ] && { echo "--- what the command said:" >&2; cat "$scratch/out" >&2; }
  exit 1
}

rm -rf "$scratch"
proj=$scratch/project
mkdir -p "$proj/scripts" "$proj/tests/scripts" "$proj/docs" "$proj/tools" \
         "$proj/fuzz/corpus/slow" "$proj/fuzz/corpus/crash" "$scratch/bin"
cp "$src"/scripts/*.sh "$proj/scripts/"
cp "$src/tests/scripts/temporary_folder.sh" "$proj/tests/scripts/"
cat >"$proj/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(standin CXX)
option(QUORVANE_WERROR "" OFF)
option(QUORVANE_FUZZ "" OFF)
option(QUORVANE_TESTS "" ON)
option(QUORVANE_BENCHMARKS "" ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_executable(quorvane program.cpp)
if(QUORVANE_TESTS)
  # A test run as the project's: a temporary folder of its own, checked at the end.
  enable_testing()
  set(tmp ${CMAKE_BINARY_DIR}/test-tmp)
  set(check ${CMAKE_SOURCE_DIR}/tests/scripts/temporary_folder.sh)
  add_test(NAME start COMMAND bash ${check} start ${tmp})
  add_test(NAME end COMMAND bash ${check} end ${tmp})
  set_tests_properties(start PROPERTIES FIXTURES_SETUP tmp)
  set_tests_properties(end PROPERTIES FIXTURES_CLEANUP tmp)
  add_test(NAME slow COMMAND sh -c "touch \"$TMPDIR/running\"; sleep 60")
  set_tests_properties(slow PROPERTIES ENVIRONMENT TMPDIR=${tmp} FIXTURES_REQUIRED tmp)
endif()
if(QUORVANE_FUZZ)
  foreach(t slow crash)
    add_executable(${t}_fuzz ${t}_fuzz.cpp)
    target_compile_options(${t}_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_options(${t}_fuzz PRIVATE -fsanitize=fuzzer)
  endforeach()
  add_custom_target(fuzz_targets DEPENDS slow_fuzz crash_fuzz)
endif()
EOF
# (It needs the C++ library, which a driver that links C alone leaves out.)
cat >"$proj/program.cpp" <<'EOF'
#include <cstdio>
#include <string>
int main() {
  std::string said = "the stand-in program";
  said += " ran";
  std::puts(said.c_str());
}
EOF
cat >"$proj/slow_fuzz.cpp" <<'EOF'
#include <cstddef>
#include <cstdint>
#include <unistd.h>
extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { usleep(20000); return 0; }
EOF
cat >"$proj/crash_fuzz.cpp" <<'EOF'
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0 && data[0] == '!') __builtin_trap();
  return 0;
}
EOF
printf 'seed' >"$proj/fuzz/corpus/slow/seed"
printf '!' >"$proj/fuzz/corpus/crash/seed"

# Every package counts as installed, but `missing` when it is given.
standin_packages() {
  cat >"$scratch/bin/dpkg-query" <<EOF
#!/bin/sh
# dpkg-query -W -f='\${Status}' <package>
if [ "\$3" = "${1:-}" ]; then printf 'unknown ok not-installed'; else printf 'install ok installed'; fi
EOF
  chmod +x "$scratch/bin/dpkg-query"
}

# Starts a command in a process group of its own, as a terminal starts a command; its pid,
# the group's, is `started`.
start_group() {
  set -m
  "$@" &
  started=$!
  set +m
}

# Waits up to a minute for a file to appear while the group `started` runs.
await() {
  for _ in $(seq 600); do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  kill -KILL -- -"$started"
  fail "$2"
}

# Ctrl+C: SIGINT to the group `started`, as from a terminal; `code` is how it ended.
interrupt() {
  kill -INT -- -"$started"
  set +e
  wait "$started"
  code=$?
  set -e
}

cached_compiler() { grep '^CMAKE_CXX_COMPILER:' "$proj/build/CMakeCache.txt"; }

case "$case_name" in
compiler-path)
  standin_packages
  cat >"$proj/tools/cxx" <<EOF
#!/bin/sh
echo "\$@" >>"$proj/tools/cxx.calls"
exec g++ "\$@"
EOF
  chmod +x "$proj/tools/cxx"
  cp "$proj/tools/cxx" "$proj/tools/launch"
  export PATH="$scratch/bin:$PATH"
  unset CXXFLAGS LDFLAGS CC QUORVANE_WERROR CMAKE_GENERATOR
  cd "$proj/docs"
  CXX=../tools/cxx JOBS=2 ../scripts/setup.sh run >"$scratch/out" 2>&1 ||
    fail "CXX=../tools/cxx ../scripts/setup.sh run, from docs/, ended with $?"
  grep -q "the stand-in program ran" "$scratch/out" || fail "the program did not start"
  grep -q "program.cpp" "$proj/tools/cxx.calls" || fail "../tools/cxx did not compile the program"
  [ -x "$proj/build/bin/quorvane" ] || fail "the program is not in build/bin"
  [ ! -e "$proj/docs/build" ] || fail "a build folder was made in docs/"
  cache=$(cached_compiler)
  [ "$cache" = "CMAKE_CXX_COMPILER:FILEPATH=$proj/tools/cxx" ] || fail "cached as $cache"

  # A path that names no file from where the user stands: refused, and nothing changes.
  set +e
  CXX="tools/launch g++" JOBS=2 ../scripts/setup.sh run >"$scratch/out" 2>&1
  code=$?
  set -e
  [ "$code" -eq 2 ] || fail "CXX=\"tools/launch g++\" from docs/ ended with $code, not 2"
  grep -qF 'CXX="tools/launch g++": tools/launch: no such program' "$scratch/out" ||
    fail "the refusal does not name tools/launch"
  grep -q "the stand-in program ran" "$scratch/out" && fail "the program started"
  [ "$(cached_compiler)" = "$cache" ] || fail "the build folder changed"
  ;;

compiler-link)
  standin_packages
  clangxx=$(type -P clang++) || fail "no clang++ on this machine"
  ln -s "$clangxx" "$proj/tools/clang++"
  export PATH="$scratch/bin:$PATH"
  unset CXXFLAGS LDFLAGS CC QUORVANE_WERROR CMAKE_GENERATOR
  cd "$proj"
  CXX=$proj/tools/clang++ JOBS=2 ./scripts/setup.sh run >"$scratch/out" 2>&1 ||
    fail "CXX=$proj/tools/clang++ ./scripts/setup.sh run ended with $?"
  grep -q "the stand-in program ran" "$scratch/out" || fail "the program did not start"
  [ "$(cached_compiler)" = "CMAKE_CXX_COMPILER:FILEPATH=$proj/tools/clang++" ] ||
    fail "cached as $(cached_compiler)"

  # By its name, found on PATH as a link of the user's own before the system's.
  ln -s "$clangxx" "$scratch/bin/clang++"
  CXX=clang++ JOBS=2 ./scripts/setup.sh run >"$scratch/out" 2>&1 ||
    fail "CXX=clang++ ./scripts/setup.sh run ended with $?"
  grep -q "the stand-in program ran" "$scratch/out" || fail "the program did not start"
  [ "$(cached_compiler)" = "CMAKE_CXX_COMPILER:FILEPATH=$scratch/bin/clang++" ] ||
    fail "cached as $(cached_compiler)"

  # By a path whose ".." comes after a link to a folder: the shell goes up from the folder the
  # link points to, to compilers/real/clang++ (there is no compilers/clang++).
  mkdir -p "$proj/compilers/real/sub"
  ln -s "$clangxx" "$proj/compilers/real/clang++"
  ln -s real/sub "$proj/compilers/linkdir"
  CXX=compilers/linkdir/../clang++ JOBS=2 ./scripts/setup.sh run >"$scratch/out" 2>&1 ||
    fail "CXX=compilers/linkdir/../clang++ ./scripts/setup.sh run ended with $?"
  grep -q "the stand-in program ran" "$scratch/out" || fail "the program did not start"
  [ "$(cached_compiler)" = "CMAKE_CXX_COMPILER:FILEPATH=$proj/compilers/real/clang++" ] ||
    fail "cached as $(cached_compiler)"
  ;;

removed-folder)
  standin_packages
  export PATH="$scratch/bin:$PATH"
  unset CXXFLAGS LDFLAGS CC CXX QUORVANE_WERROR CMAKE_GENERATOR
  mkdir "$scratch/gone"
  cd "$scratch/gone"
  rmdir "$scratch/gone"
  # (bash itself says, as it starts there, that it cannot tell where it stands: "shell-init:
  # error retrieving current directory"; the scripts say nothing more about it.)
  said_about_the_folder() {
    grep "error retrieving current directory" "$scratch/out" | grep -v "^shell-init: "
  }
  JOBS=2 "$proj/scripts/setup.sh" run >"$scratch/out" 2>&1 ||
    fail "setup.sh run, from a removed folder, ended with $?"
  grep -q "the stand-in program ran" "$scratch/out" || fail "the program did not start"
  ! said_about_the_folder || fail "setup.sh spoke of the removed folder"
  cache=$(cached_compiler)
  "$proj/scripts/configure.sh" >"$scratch/out" 2>&1 ||
    fail "configure.sh, from a removed folder, ended with $?"
  ! said_about_the_folder || fail "configure.sh spoke of the removed folder"

  # A compiler named by a path from that folder: it cannot be found.
  set +e
  CXX=tools/cxx JOBS=2 "$proj/scripts/setup.sh" run >"$scratch/out" 2>&1
  code=$?
  set -e
  [ "$code" -eq 2 ] || fail "CXX=tools/cxx from a removed folder ended with $code, not 2"
  grep -qxF "CXX=\"tools/cxx\": tools/cxx is a path from $scratch/gone, the folder this command was started in, which no longer exists" \
    "$scratch/out" || fail "it does not say that the folder is gone"
  grep -q "the stand-in program ran" "$scratch/out" && fail "the program started"
  [ "$(cached_compiler)" = "$cache" ] || fail "the build folder changed"
  cd "$scratch"
  ;;

interrupted-fuzz-step)
  # The fuzz step's own temporary folder, so that what it leaves can be seen.
  export TMPDIR=$scratch/tmp
  mkdir -p "$TMPDIR"
  unset CXXFLAGS LDFLAGS QUORVANE_WERROR CMAKE_GENERATOR
  cd "$proj"

  # Ctrl+C to the step `started` once its slow target runs; then it is told as an
  # interruption and leaves nothing: no input, nothing in its temporary folder, and not the
  # folder it made for the target's run (in /dev/shm, where other runs may be beside it: the
  # target's own TMPDIR says which).
  interrupted_as_a_user_sees_it() {
    local target run_folder
    for _ in $(seq 600); do
      grep -qs "INITED\|#[0-9]" build-fuzz/slow.log && break
      sleep 0.1
    done
    if ! target=$(pgrep -g "$started" -x slow_fuzz); then
      kill -KILL -- -"$started"
      fail "the slow target never ran"
    fi
    run_folder=$(tr '\0' '\n' <"/proc/$target/environ" | sed -n 's/^TMPDIR=//p')
    run_folder=${run_folder%/slow}
    interrupt
    [ "$code" -eq 130 ] || fail "the interrupted step ended with $code, not 130"
    grep -q "== interrupted: the fuzz step stopped, and no input was kept" "$scratch/out" ||
      fail "the interruption is not told as one"
    grep -q "failed\|is kept as" "$scratch/out" && fail "the interruption is told as a failure"
    ! ls build-fuzz/slow-* >/dev/null 2>&1 || fail "an input was kept: $(ls build-fuzz/slow-*)"
    [ -z "$(ls -A "$TMPDIR")" ] || fail "left in its temporary folder: $(ls -A "$TMPDIR")"
    if [ -z "$run_folder" ] || [ -e "$run_folder" ]; then
      fail "left the folder of its run: ${run_folder:-(not known)}"
    fi
  }

  # A target that fails: told as before, with the input it kept.
  set +e
  JOBS=2 ./scripts/fuzz.sh 100 crash >"$scratch/out" 2>&1
  code=$?
  set -e
  [ "$code" -ne 0 ] || fail "a crashing target passed"
  grep -q "== crash failed: the input is kept as build-fuzz/crash-\*" "$scratch/out" ||
    fail "the failure is not told with its input"
  ls build-fuzz/crash-* >/dev/null 2>&1 || fail "the crashing input was not kept"

  # Ctrl+C while a target runs: the whole foreground group gets SIGINT, as from a terminal.
  start_group env JOBS=2 ./scripts/fuzz.sh 3000 slow >"$scratch/out" 2>&1
  interrupted_as_a_user_sees_it

  # The same, the step started in the background by a script, where SIGINT is ignored: only
  # the target sees it.
  rm -f build-fuzz/slow.log
  start_group bash -c 'trap "" INT; export JOBS=2; exec ./scripts/fuzz.sh 3000 slow' \
    >"$scratch/out" 2>&1
  interrupted_as_a_user_sees_it
  ;;

interrupted-build-and-tests)
  standin_packages
  # A compiler that, while tools/stop exists, writes half the program's object and waits.
  cat >"$proj/tools/cxx" <<EOF
#!/bin/sh
case "\$*" in *program.cpp*)
  if [ -e "$proj/tools/stop" ]; then
    while [ \$# -gt 1 ] && [ "\$1" != -o ]; do shift; done
    echo "half an object" >"\$2"
    echo "\$PWD/\$2" >"$proj/tools/writing"
    sleep 60
  fi ;;
esac
exec g++ "\$@"
EOF
  chmod +x "$proj/tools/cxx"
  export PATH="$scratch/bin:$PATH"
  unset CXXFLAGS LDFLAGS CC QUORVANE_WERROR CMAKE_GENERATOR
  cd "$proj"
  touch tools/stop
  start_group env CXX=tools/cxx JOBS=2 ./scripts/setup.sh run >"$scratch/out" 2>&1
  await tools/writing "the compiler never ran"
  interrupt
  [ "$code" -eq 130 ] || fail "the interrupted build ended with $code, not 130"
  [ "$(tail -n 1 "$scratch/out")" = "== interrupted: the build step stopped, and nothing half-built was kept" ] ||
    fail "the last line does not say that the build step stopped"
  [ ! -e "$(cat tools/writing)" ] || fail "the half-written object was kept"

  # Ctrl+C while a test runs.
  rm tools/stop
  start_group env JOBS=2 ./scripts/setup.sh test >"$scratch/out" 2>&1
  await build/test-tmp/running "the test never ran"
  interrupt
  [ "$code" -eq 130 ] || fail "the interrupted test step ended with $code, not 130"
  [ "$(tail -n 1 "$scratch/out")" = "== interrupted: the test step stopped, and no temporary file of the tests was kept" ] ||
    fail "the last line does not say that the test step stopped"
  if [ -e build/test-tmp ] || [ -e build/test-tmp.started ]; then
    fail "the tests' temporary folder was kept: $(ls -d build/test-tmp*)"
  fi
  ;;

leftovers)
  # A run's check as a fuzz target "slow" has it, on the project's own temporary folder: the
  # start, then the end, which passes or names what the run left. Its names are the program's
  # and the target's own.
  own=$proj/build/test-tmp
  check() {
    "${as_user[@]}" bash "$proj/tests/scripts/temporary_folder.sh" "$1" "$own" \
      "quorvane*,Quorvane*,slow_fuzz-*"
  }
  # Whether the check named the entry as left, whole, on a line of its own, as it shows names
  # (quoted as the shell reads them, where a name needs it).
  named() { sed 's/^ *//' "$scratch/out" | grep -qxF -- "$(printf '%q' "$1")"; }
  mark=quorvane-leftover-check-$$
  trap 'rm -rf /tmp/*"$mark"* /dev/shm/*"$mark"*' EXIT
  as_user=()
  # Entries there before the run: a folder that the run writes into, and one whose name holds
  # a newline.
  mkdir "/tmp/$mark-before"
  touch "/tmp/$mark-nl"$'\n'"x"
  check start >"$scratch/out" 2>&1 || fail "the start failed"
  touch "/tmp/$mark-before/written"

  # Made during the run: another user's entry, and the tests' (a run beside this one): the
  # run is not failed for them. (An entry with the run's own names that a run of this user's
  # beside this one makes meanwhile cannot be told from this run's: that it may name, and
  # nothing else.)
  mkdir "/tmp/$mark-another-user"
  if [ "$(id -u)" -eq 0 ] && id -u nobody >/dev/null 2>&1; then
    chown nobody "/tmp/$mark-another-user"
  else
    # The check's user, to whom the entries this case makes belong to another.
    echo "no entry can be handed to another user here: the check runs as a stand-in user"
    printf '#!/bin/sh\necho %s\n' "$(( $(id -u) + 1 ))" >"$scratch/bin/id"
    chmod +x "$scratch/bin/id"
    as_user=(env PATH="$scratch/bin:$PATH")
  fi
  mkdir "/tmp/core_tests-$mark"
  set +e
  check end >"$scratch/out" 2>&1
  code=$?
  set -e
  if [ "$code" -ne 0 ]; then
    grep -q "left in the system's shared folders" "$scratch/out" || fail "the end failed"
    grep -q "$mark" "$scratch/out" &&
      fail "the run failed for what another user, another program or an earlier run left"
    echo "another run beside this one left entries: $(cat "$scratch/out")"
  fi
  as_user=()

  # The run's own, in either folder, a ";" in a name included: named, and nothing else is.
  check start >"$scratch/out" 2>&1 || fail "the start failed"
  touch "/tmp/$mark-before/written again" "/tmp/$mark-another-user/later"
  touch "/tmp/$mark-own" "/tmp/$mark;x"
  [ ! -d /dev/shm ] || mkdir "/dev/shm/slow_fuzz-$mark"
  set +e
  check end >"$scratch/out" 2>&1
  code=$?
  set -e
  [ "$code" -ne 0 ] || fail "what the run left passed the check"
  grep -q "left in the system's shared folders" "$scratch/out" || fail "it is not told as left"
  named "/tmp/$mark-own" || fail "/tmp/$mark-own is not named"
  named "/tmp/$mark;x" || fail "/tmp/$mark;x is not named whole"
  [ ! -d /dev/shm ] || named "/dev/shm/slow_fuzz-$mark" ||
    fail "/dev/shm/slow_fuzz-$mark is not named"
  grep -q "$mark-before\|$mark-nl\|$mark-another-user\|core_tests-$mark" "$scratch/out" &&
    fail "more than the run's is named"
  rm -rf /tmp/*"$mark"* /dev/shm/*"$mark"*

  # What the run left in its own folder, named whole too; the folder goes either way.
  check start >"$scratch/out" 2>&1 || fail "the start failed"
  touch "$own/kept;one" "$own/line"$'\n'"break"
  set +e
  check end >"$scratch/out" 2>&1
  code=$?
  set -e
  [ "$code" -ne 0 ] || fail "what the run left in its folder passed the check"
  grep -q "left in their temporary folder" "$scratch/out" || fail "it is not told as left"
  named "kept;one" || fail "kept;one is not named whole"
  named "line"$'\n'"break" || fail "the name with a newline is not named whole"
  [ ! -e "$own" ] || fail "the run's folder was kept"
  ;;

missing-packages)
  standin_packages qt6-serialport-dev
  # A user who is not root, on a machine whose commands are these alone.
  cat >"$scratch/bin/id" <<'EOF'
#!/bin/sh
echo 1000
EOF
  chmod +x "$scratch/bin/id"
  for tool in bash dirname grep nproc; do ln -s "$(command -v "$tool")" "$scratch/bin/$tool"; done

  # The machine's sudo and apt-get: none, a sudo that refuses the user (not in the sudoers
  # file), an apt-get that fails (a package it cannot find), or both working. What they are
  # asked is noted in `calls`.
  machine() {
    rm -f "$scratch/bin/sudo" "$scratch/bin/apt-get" "$scratch/calls"
    case $1 in
    no-sudo) return ;;
    sudo-refuses)
      cat >"$scratch/bin/sudo" <<EOF
#!/bin/sh
echo "sudo \$*" >>"$scratch/calls"
echo "[sudo] password for user: " >&2
echo "user is not in the sudoers file.  This incident will be reported." >&2
exit 1
EOF
      ;;
    *)
      cat >"$scratch/bin/sudo" <<EOF
#!/bin/sh
echo "sudo \$*" >>"$scratch/calls"
exec "\$@"
EOF
      cat >"$scratch/bin/apt-get" <<EOF
#!/bin/sh
echo "apt-get \$*" >>"$scratch/calls"
EOF
      [ "$1" = sudo-works ] || cat >>"$scratch/bin/apt-get" <<'EOF'
[ "$1" != install ] || { echo "E: Unable to locate package qt6-serialport-dev" >&2; exit 100; }
EOF
      chmod +x "$scratch/bin/apt-get"
      ;;
    esac
    chmod +x "$scratch/bin/sudo"
  }
  # The command `$2` run, standing in the folder `$1`; `code` is how it ended.
  run_from() {
    set +e
    (cd "$1" && env -i PATH="$scratch/bin" HOME="$scratch" "$2" run >"$scratch/out" 2>&1)
    code=$?
    set -e
  }

  root_command="Run as root: apt-get update && apt-get install -y qt6-serialport-dev"
  # Where the package cannot be installed, for each way of starting the command: the package,
  # why, and last, the root command and then this command again, as it was started.
  for why in no-sudo sudo-refuses apt-get-fails; do
    machine "$why"
    # (folder|command|as it is told: the home folder is $scratch, where ~ leads)
    for way in "$proj|./scripts/setup.sh|./scripts/setup.sh" \
               "$scratch|project/scripts/setup.sh|project/scripts/setup.sh" \
               "/|$proj/scripts/setup.sh|~/project/scripts/setup.sh" \
               "$proj/docs|../scripts/setup.sh|../scripts/setup.sh"; do
      folder=${way%%|*}
      command=${way#*|}
      told=${command#*|}
      command=${command%%|*}
      run_from "$folder" "$command"
      what="$why, $command run from $folder"
      [ "$code" -eq 1 ] || fail "$what: ended with $code, not 1"
      grep -q "not installed: qt6-serialport-dev" "$scratch/out" ||
        fail "$what: the package is not named"
      case $why in
        no-sudo) grep -q "no sudo" "$scratch/out" ;;
        *) grep -q "failed" "$scratch/out" ;;
      esac || fail "$what: it does not say why it installs nothing"
      [ "$(tail -n 2 "$scratch/out")" = "$root_command
then run $told run again" ] ||
        fail "$what: it does not end with the root command and then this command again"
      [ ! -e "$proj/build" ] || fail "$what: it built nonetheless"
    done
  done
  grep -qxF "sudo apt-get install -y -qq qt6-serialport-dev" "$scratch/calls" ||
    fail "sudo was not asked to install the package"

  # Where sudo works, it is asked to install the package, as before, and nothing is told.
  machine sudo-works
  run_from "$proj" ./scripts/setup.sh
  [ "$(cat "$scratch/calls")" = "sudo apt-get update -qq
apt-get update -qq
sudo apt-get install -y -qq qt6-serialport-dev
apt-get install -y -qq qt6-serialport-dev" ] ||
    fail "sudo was not asked to install the package: $(cat "$scratch/calls")"
  grep -q "Run as root" "$scratch/out" && fail "it was told as not installed"
  ;;

*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac
echo "passed: $case_name"
