#!/usr/bin/perl -p
# Input filter of the API reference for the guide's Markdown pages (README.md,
# docs/*.md), which are written for any Markdown reader. Doxygen reads inline
# code in its own way: a backslash before a backtick is an escaped backtick
# (so `C:\` never closes), a quote after a backtick opens a quotation, and
# "\name" or "@name" is one of its commands. Every code span is handed to it
# as HTML instead, its characters of meaning as entities and a backslash as
# Doxygen's own escape (two), and so is a quoted backslash in the text ("\",
# which would read as an escaped quote); fenced blocks, which Doxygen leaves
# alone, stay as they are.
if (/^\s*```/) {
  $fenced = !$fenced;
  next;
}
next if $fenced;
s{`([^`]+)`}{
  my $code = $1;
  $code =~ s/([&<>\@'*_#:%\$~"])/sprintf("&#%d;", ord($1))/ge;
  $code =~ s/\\/\\\\/g;
  "<code>$code</code>";
}ge;
s{"\\"}{"\\\\"}g;
