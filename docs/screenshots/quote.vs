# A quotation of the Thought menu, fully revealed.
click 40 12
click 40 12
click 43 1
wait 8000
expect 11 7 "EPÄILEN, ETTÄ MAAILMANKAIKKEUS EI OLE VAIN OUDOMPI KUIN OLETAMME,
expect 13 54 (J. B. S. HALDANE)
png ../docs/quote.png
