# "Tiedosto" / "Lopeta" ends the reader with status 0.
click 40 12
click 40 12
click 8 1
expect 2 3 ┌───────────────────┐
expect 3 3 │Lopeta             │
# A press on the frame does nothing.
click 3 3
expect 3 4 Lopeta
# Row 1 closes the menu without quitting.
click 8 1
expect 2 1 Sisällysluettelo        
click 8 1
click 10 3
#> exit 0
expect 1 1                                                                                
