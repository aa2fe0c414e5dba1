# Sourced by the project's scripts, first thing: goes to the project's folder (the one above
# this file's), from whatever folder the script was started in, one that has been removed
# since included. There bash's first change of folder cannot tell where it stood and says so
# ("chdir: error retrieving current directory: …"), though the change itself works: that line
# is not shown. A change that fails says why, as cd does.
#
#   . "$(dirname "$0")/project-folder.sh"
project_folder=$(dirname -- "${BASH_SOURCE[0]}")/..
cd -- "$project_folder" 2>/dev/null || cd -- "$project_folder"
unset project_folder
