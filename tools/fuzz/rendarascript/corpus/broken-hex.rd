#hex 4
00 01
#end_data
