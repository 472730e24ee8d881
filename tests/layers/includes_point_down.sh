#!/usr/bin/env bash
# Fails when a file of one floor includes a project header from a floor above
# it. The floors, from the bottom: base; sim and platform (the platform may
# implement an interface the simulation defines, such as its clock); render,
# audio and progress (the save record), side by side; ui; app on top. Folders
# outside this list (tools, tests, host, the web pages' stand-in front ends)
# are programs and tests built on the floors, not floors themselves.
set -euo pipefail
cd "$(dirname "$0")/../.."

declare -A allowed=(
  [base]="base"
  [sim]="base sim"
  [platform]="base sim platform"
  [render]="base sim platform render"
  [audio]="base sim platform audio"
  [progress]="base sim platform progress"
  [ui]="base sim platform render audio progress ui"
  [app]="base sim platform render audio progress ui app"
)

status=0
for floor in "${!allowed[@]}"; do
  [ -d "$floor" ] || continue
  # Every #include "folder/..." in the floor's sources, as file:line:folder.
  while IFS=: read -r file line target; do
    case " ${allowed[$floor]} " in
      *" $target "*) ;;
      *)
        echo "$file:$line: $floor/ may not include $target/ (it may include: ${allowed[$floor]})"
        status=1
        ;;
    esac
  done < <(grep -rnoE --include='*.h' --include='*.cpp' '^#include "[a-z_]+/' "$floor" |
           sed -E 's|^([^:]+):([0-9]+):#include "([a-z_]+)/$|\1:\2:\3|')
done
exit $status
