# A quotation of the Thought menu, fully revealed.
click 40 12
click 40 12
click 43 1
wait 8000
png ../docs/quote.png
