# A page with headings, emphasis and formulas: Mendel, opened from the contents page.
click 40 12
click 40 12
click 80 20
click 8 13
move 78 4
expect 2 1 Sisällysluettelo   DNA ja geenit   Muuntelu   Hardyn-Weinbergin laki
expect 6 1 Johann Mendel syntyi vuonna 1822
png ../docs/styled.png
