# Sourced by the scripts that install Debian packages. apt takes two locks: `apt-get update` the
# package lists' lock, `apt-get install` dpkg's. When another apt or dpkg holds one (an unattended
# upgrade on a new machine, or two of our scripts started together), apt stops at once with
# "Could not get lock …"; DPkg::Lock::Timeout covers only dpkg's lock. So each step is tried
# again, saying what it waits for, until VELTORIN_APT_WAIT seconds (default 900) have passed.

apt_run() {  # apt_run <apt-get arguments...>  (root, or through sudo)
    local sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
    local limit="${VELTORIN_APT_WAIT:-900}" waited=0 err rc
    err="$(mktemp)"
    while :; do
        rc=0
        DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=60 "$@" 2>"$err" || rc=$?
        if [ "$rc" -eq 0 ] || ! grep -q 'Could not get lock\|Unable to acquire the dpkg frontend lock\|Unable to lock' "$err"; then
            grep -v '^debconf: \|^$' "$err" >&2 || true
            rm -f "$err"
            return "$rc"
        fi
        if [ "$waited" -ge "$limit" ]; then
            echo "gave up after ${waited} s waiting for the package manager:" >&2
            cat "$err" >&2; rm -f "$err"
            return "$rc"
        fi
        # apt names the lock and the process that holds it.
        echo "waiting for the package manager ($(grep -m1 -o 'lock [^ ]*.*' "$err" | head -c 200)); ${waited} s of ${limit} s" >&2
        sleep 10; waited=$((waited + 10))
    done
}

# Installs those of the named packages that are not installed.
apt_install_missing() {  # apt_install_missing <package...>
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}"
    apt_run update -qq
    apt_run install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
