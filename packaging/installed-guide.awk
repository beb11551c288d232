# The guide as the package installs it, made from the README at build time:
# the clone's build commands left out (what stands between
# "<!-- only in the clone -->" and "<!-- end -->"), the text kept for the
# installed package ("<!-- only when installed:" ... "-->") shown, the
# commands called by their installed names (foucault-report, not
# build/foucault-report), and the example logs and key scripts read from
# the folder the package puts them in.
#
#   awk -v examples=/usr/share/doc/foucault/examples -f installed-guide.awk README.md
/^<!-- only in the clone -->$/ { skipping = 1; next }
skipping && /^<!-- end -->$/ { skipping = 0; next }
skipping { next }
/^<!-- only when installed:$/ { installed = 1; next }
installed && /^-->$/ { installed = 0; next }
{
  line = $0
  gsub(/build\/foucault/, "foucault", line)
  gsub(/docs\/examples\/|docs\/sessions\//, examples "/", line)
  print line
}
