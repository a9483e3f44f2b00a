Brosk Tag Template
Tag
M,72.00,54.00,0.00,0.00,0.00,24.50,3,4,0,,,Y
"Tag,102,68,L,102,247,Barcode:,10,","Tag,111,20,L,53,223,Arial,18,","Text:Fish & Chips &#43; More,100,20,C,10,10,Arial,10,B"
