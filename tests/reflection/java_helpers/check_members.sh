#!/usr/bin/env bash
# The member index against Class.getMethods() for every public class of four
# JDK modules and six real jars (Debian's); run by ./dev check-members.
# Usage: check_members.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
checker=$build/tests/reflection/java_helpers/zor_members_java_base.jar
helper=$(find "$build" -maxdepth 2 -name zor_ebutil.jar | head -n 1)
jars=/usr/share/java
kotlin=/usr/share/maven-repo/org/jetbrains/kotlin/kotlin-stdlib/1.3.31/kotlin-stdlib-1.3.31.jar
[ -f "$kotlin" ] || kotlin=$(find /usr/share -name 'kotlin-stdlib-*.jar' | head -n 1)
# One run per line: a module, or a jar followed by its class path.
runs=(java.base java.sql java.xml java.desktop
  "$jars/guava.jar" "$jars/commons-lang3.jar" "$jars/commons-collections4.jar"
  "$jars/jackson-databind.jar $jars/jackson-core.jar $jars/jackson-annotations.jar"
  "$kotlin" "$jars/scala-library.jar")
failed=0
for run in "${runs[@]}"; do
  # shellcheck disable=SC2086  # a run is its words
  java --add-exports java.base/jdk.internal.org.objectweb.asm=ALL-UNNAMED -Djava.awt.headless=true \
    -cp "$checker:$helper" zortest.members.MembersAgainstGetMethods $run || failed=$((failed + 1))
done
echo "$((${#runs[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
