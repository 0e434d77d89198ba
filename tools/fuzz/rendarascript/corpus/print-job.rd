#!Rendara
#[device gdi_print
load_local_file("devmode", read_data, read_data_init());
#hex 3
0A 1B FF 
#end_data
set_dev_param("dev_mode_file", "devmode");
set_render_color_space("RGB");
#]device
#[document 0.000 0.000 100.000 100.000
#[page 1
/* Starting logical page 1 */
rect(5.000,5.000,90.000,90.000);
auto clipOb = draw(path());
#[subpage
auto ob=array(empty());
gc_draw_style("stroked");
gc_dash(0,2.000,1.000);
move(0.000,0.000);
line(50.000,50.000);
ob[0]=draw(path());
page:=ob[0];
#]subpage
page := subpage in clipOb;
#]page
#]document
