#!/bin/sh
# Writes the manual page jxc-cli(1) from the built jxc-cli's own help text, so the page says
# what the program says: make_manpage.sh JXC_CLI VERSION OUT.1
set -eu
cli=$1 version=$2 out=$3
help=$("$cli" --help 2>/dev/null || true)
[ -n "$help" ] || { echo "no help text from $cli" >&2; exit 1; }
{
  cat <<HEAD
.TH JXC-CLI 1 "" "jxc $version" "User Commands"
.ad l
.nh
.SH NAME
jxc-cli \\- administration of the account sets of jxc (禾衡通用进销存)
.SH SYNOPSIS
.B jxc-cli
.I command
.RI [ options ]
.SH DESCRIPTION
.B jxc-cli
creates, checks, repairs, backs up, restores and settles the account sets (帐套) of the
purchase\\-sales\\-stock program
.BR jxc ,
runs single statements on them and prints its statistics as text.
.SH COMMANDS
HEAD
  printf '%s\n' "$help" | awk '
    function esc(s) {
      gsub(/\\/, "\\e", s); gsub(/-/, "\\-", s)
      if (s ~ /^[.\047]/) s = "\\&" s
      return s
    }
    /^用法/ { next }
    /^退出码/ { print ".SH EXIT STATUS"; section = "exit"; print esc($0); next }
    /^jxc\.ini/ { print ".SH SERVER"; section = "notes"; print esc($0); next }
    section != "" { sub(/^ +/, ""); print esc($0); next }
    /^  jxc-cli / { if (pending) print "\\fR"; sub(/^ +/, ""); print ".TP"; printf "\\fB%s", esc($0); pending = 1; next }
    /^ +\[/ && pending { sub(/^ +/, ""); printf " %s", esc($0); next }
    /^      / { if (pending) { print "\\fR"; pending = 0 } sub(/^ +/, ""); print esc($0); next }
    { if (pending) { print "\\fR"; pending = 0 } print esc($0) }
    END { if (pending) print "\\fR" }'
  cat <<'TAIL'
.SH ENVIRONMENT
.TP
.B JXC_HOME
a program folder of its own (settings jxc.ini, data/, templates), instead of the user's folders
.TP
.B JXC_DB_PASSWORD
the database password, instead of [database] password of jxc.ini
.TP
.BR XDG_DATA_HOME ", " XDG_CONFIG_HOME
where the user's folders lie (by default ~/.local/share and ~/.config)
.SH FILES
.TP
.I ~/.config/jxc/jxc.ini
the user's settings, readable by the user only
.TP
.I ~/.local/share/jxc/data/
the user's account sets (jxc.mdb, jxc_<code>.mdb) and their registry codeinfo.dll
.TP
.I ~/.local/share/jxc/report/
the user's own print templates, used instead of the installed ones of the same name
.TP
.I /usr/share/jxc/
the installed print templates, themes, import template and help
.SH SEE ALSO
.BR jxc (1)
TAIL
} > "$out"
