# A link to a page that is not there ends in the error box and status 2.
click 40 12
click 40 12
click 10 6
expect 14 11 Ohjelmavirhe. (ks. tiedosto VLMR.DOC, liite B:Virhetilanteet)
expect 15 11 Paina hiiren vasenta nappia tai ESC.
click 40 12
#> exit 2
