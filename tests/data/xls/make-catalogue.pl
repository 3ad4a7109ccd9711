#!/usr/bin/perl
# Writes catalogue.xls (Excel 97-2003, BIFF8) for the table reader's tests:
#   perl make-catalogue.pl   (Debian package libspreadsheet-writeexcel-perl)
use strict;
use warnings;
use utf8;
use Spreadsheet::WriteExcel;

my $book = Spreadsheet::WriteExcel->new('catalogue.xls') or die "catalogue.xls: $!";
my $date = $book->add_format(num_format => 'yyyy-mm-dd');
my $stamp = $book->add_format(num_format => 'yyyy-mm-dd hh:mm:ss');

my $sheet = $book->add_worksheet('目录');
$sheet->write_row(0, 0, ['统一刊号', '题名', '定价', '份数', '到刊日期', '备注']);
$sheet->write_string(1, 0, '00123');
$sheet->write_string(1, 1, '中国图书馆学报');
$sheet->write_number(1, 2, 35.5);
$sheet->write_number(1, 3, 2);
$sheet->write_date_time(1, 4, '2024-03-01T', $date);
$sheet->write_string(1, 5, '<&"\'>');
$sheet->write_string(2, 0, '0456');
$sheet->write_string(2, 1, 'Journal "Quotes" & <tags>');
$sheet->write_number(2, 2, 120);
$sheet->write_number(2, 3, 10);
$sheet->write_date_time(2, 4, '2024-03-02T10:30:00', $stamp);
# row 3 leaves its price and remark empty
$sheet->write_string(3, 0, '0789');
$sheet->write_string(3, 1, '期刊（增刊）');
$sheet->write_number(3, 3, -1);
$sheet->write_date_time(3, 4, '1999-12-31T', $date);

my $total = $book->add_worksheet('汇总');
$total->write_string(0, 0, '合计');
$total->write_number(0, 1, 1234567.25);
$book->close();
