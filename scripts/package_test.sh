#!/usr/bin/env bash
# Tests the Debian package as installed: unpacks it into a temporary root, runs jxc-cli and
# jxc from there for users whose HOME and XDG folders lie in a temporary folder, installs,
# reinstalls and purges it in a dpkg database of its own, and runs lintian,
# desktop-file-validate and appstreamcli on it.
#   package_test.sh build/jxc_<version>_<arch>.deb
set -euo pipefail
deb=${1:?the .deb to test}
[ -f "$deb" ] || { echo "package_test.sh: no package $deb" >&2; exit 1; }
tmp=$(mktemp -d /tmp/jxc-package.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
fail() { echo "package_test.sh: $*" >&2; exit 1; }
# A program that hangs fails the test instead of holding it up for ever.
limit="timeout 300"

echo "== contents"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/jxc usr/bin/jxc-cli \
         usr/share/jxc/report/cgjh.jxr usr/share/jxc/report/lists/spxxgl_list.jxr \
         usr/share/jxc/skinfiles/Blue.skinres "usr/share/jxc/模板文件/商品信息模板.xlsx" \
         usr/share/jxc/readme.htm usr/share/jxc/note.rtf \
         usr/share/applications/com.example.jxc.desktop usr/share/metainfo/com.example.jxc.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/jxc.svg usr/share/icons/hicolor/48x48/apps/jxc.png \
         usr/share/icons/hicolor/256x256/apps/jxc.png \
         usr/share/man/man1/jxc-cli.1.gz usr/share/man/man1/jxc.1.gz \
         usr/share/doc/jxc/copyright usr/share/doc/jxc/changelog.gz; do
  [ -e "$root/$f" ] || fail "missing /$f"
done
file -b "$root/usr/share/icons/hicolor/48x48/apps/jxc.png" | grep -q "48 x 48" || fail "the 48x48 icon is not 48x48"
zcat "$root/usr/share/man/man1/jxc-cli.1.gz" | grep -q '^\\fBjxc\\-cli backup' || fail "jxc-cli(1) lacks the backup command"
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libsqlcipher0 libpq5 libxlsxwriter4 libfreexl1 libzip4 libpugixml1v5 libsodium23 libzint2.11; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
dpkg-deb -f "$deb" Recommends | grep -q postgresql-client || fail "postgresql-client is not recommended"

# A user of the unpacked program: nothing of the build's or the caller's settings.
user_env() {
  local home=$1
  mkdir -p "$home/run" && chmod 700 "$home/run"
  echo env -u JXC_HOME -u JXC_DB_PASSWORD HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen
}

echo "== jxc-cli from the unpacked root"
home=$tmp/alice
run=$(user_env "$home")
[ "$($run "$root/usr/bin/jxc-cli" --version)" = "jxc-cli $version" ] || fail "jxc-cli --version is not $version"
$run "$root/usr/bin/jxc-cli" init
$run "$root/usr/bin/jxc-cli" demo --size small >"$tmp/demo.log"
$run "$root/usr/bin/jxc-cli" check
data=$home/.local/share/jxc/data
[ -f "$data/jxc.mdb" ] && [ -f "$data/codeinfo.dll" ] || fail "the books are not under $data"
[ "$(stat -c %a "$home/.config/jxc/jxc.ini")" = 600 ] || fail "jxc.ini is not mode 0600"
[ "$(stat -c %a "$home/.config/jxc")" = 700 ] && [ "$(stat -c %a "$home/.local/share/jxc")" = 700 ] \
  || fail "the user's folders are not the user's alone"

echo "== jxc offscreen to its login window"
out=$($limit $run JXC_EXIT_AT_LOGIN=1 "$root/usr/bin/jxc")
echo "$out"
grep -qx "login: 禾衡通用进销存管理系统 ---- 操作员登录" <<<"$out" || fail "jxc did not reach its login window: $out"
grep -q "^message:" <<<"$out" && fail "jxc said something on an ordinary start: $out"

echo "== first start of jxc for a user without books"
home=$tmp/bob
run=$(user_env "$home")
out=$($limit $run JXC_EXIT_AT_LOGIN=1 "$root/usr/bin/jxc")
echo "$out"
grep -qx "message: 首次启动，已建立新的帐套。" <<<"$out" || fail "the first start did not say it made the books: $out"
grep -qx "帐套文件夹：$home/.local/share/jxc/data" <<<"$out" || fail "the first start did not say where: $out"
grep -qx "login: 禾衡通用进销存管理系统 ---- 操作员登录" <<<"$out" || fail "jxc did not reach its login window: $out"
[ -f "$home/.local/share/jxc/data/jxc.mdb" ] || fail "the first start made no books"
[ "$(stat -c %a "$home/.config/jxc/jxc.ini")" = 600 ] || fail "jxc.ini is not mode 0600"

echo "== install, upgrade and purge keep the users' books"
db=$tmp/dpkg
mkdir -p "$db/var/lib/dpkg/info" "$db/var/lib/dpkg/updates"
touch "$db/var/lib/dpkg/status"
# The libraries are not in that database: dpkg's complaints about them go to a log.
dpkg_root() {
  dpkg --root="$db" --log=/dev/null --force-not-root --force-depends --force-script-chrootless "$@" 2>>"$tmp/dpkg.log" \
    || { cat "$tmp/dpkg.log" >&2; fail "dpkg $*"; }
}
before=$(cd "$tmp/alice" && find . -type f -exec md5sum {} + | sort)
dpkg_root -i "$deb" >/dev/null
dpkg_root -i "$deb" >/dev/null
[ -x "$db/usr/bin/jxc" ] || fail "dpkg did not install /usr/bin/jxc"
purge=$(dpkg_root --purge jxc)
grep -q "~/.local/share/jxc" <<<"$purge" || fail "purge did not say where the books are: $purge"
[ ! -e "$db/usr/bin/jxc" ] || fail "purge left /usr/bin/jxc"
[ "$before" = "$(cd "$tmp/alice" && find . -type f -exec md5sum {} + | sort)" ] || fail "the user's files changed"

echo "== desktop-file-validate, appstreamcli, lintian"
desktop-file-validate "$root/usr/share/applications/com.example.jxc.desktop"
appstreamcli validate --no-net --strict "$root/usr/share/metainfo/com.example.jxc.metainfo.xml"
lintian --fail-on error --tag-display-limit 0 "$deb" 2> >(grep -v "root privileges" >&2)
echo "package test passed: $deb"
