#!/usr/bin/env bash
# Prints a new folder on tmpfs for throwaway test files, or nothing when there
# is no tmpfs with room (a container's /dev/shm is often 64 MB).
#   scripts/tmpfs-folder.sh PREFIX [TMPFS]
# TMPFS is the tmpfs to use (default /dev/shm); "none" prints nothing. The
# folder is PREFIX.XXXXXX on it, made only when it has at least 2 GB free;
# the caller removes it.
set -euo pipefail
prefix=${1:?prefix}
shm=${2:-/dev/shm}
[[ $shm != none && -d $shm && -w $shm ]] || exit 0
free=$(df -Pk "$shm" 2>/dev/null | awk 'NR == 2 {print $4}')
[[ -n $free ]] && ((free >= 2 * 1024 * 1024)) || exit 0
mktemp -d "$shm/$prefix.XXXXXX"
