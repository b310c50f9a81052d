#!/usr/bin/perl
# Walks a .NDX index with XBase::Index (an independent reader) and prints
# one line per entry in the order it finds them: the record number, a tab,
# and the key (hexadecimal bytes for a character key, %.17g for a numeric
# one). Used by the index interoperability test.
use strict;
use warnings;
use XBase::Index;

my $file = shift or die "usage: ndx_walk.pl FILE.NDX\n";
my $index = XBase::ndx->new($file) or die "cannot open $file: " . XBase::Index->errstr . "\n";
my $numeric = $index->{'key_type'};
$index->prepare_select;
while (my ($key, $record) = $index->fetch) {
	if ($numeric) {
		printf "%d\t%.17g\n", $record, $key;
	} else {
		printf "%d\t%s\n", $record, unpack('H*', $key);
	}
}
