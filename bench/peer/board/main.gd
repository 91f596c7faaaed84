# The board screen of a merge game, about as the other engine's first board frame has it: a top
# panel of three counters, three order cards, a 7 x 9 board of cells with an item picture on most,
# a bottom strip of buttons. Each picture is filled into a texture when first needed, as there.
extends Node2D

const COLUMNS = 7
const ROWS = 9
const CELL = 140
var pictures = {}


func picture(kind):
	if pictures.has(kind):
		return pictures[kind]
	var size = 128
	var image = Image.new()
	image.create(size, size, false, Image.FORMAT_RGBA8)
	image.fill(Color(0, 0, 0, 0))
	var colour = Color.from_hsv(float(kind % 12) / 12.0, 0.6, 0.9)
	# A body and a lighter badge: filled by the engine, not pixel by pixel in script.
	image.fill_rect(Rect2(12, 12, 104, 104), colour)
	image.fill_rect(Rect2(80, 12, 36, 36), colour.lightened(0.5))
	var texture = ImageTexture.new()
	texture.create_from_image(image)
	pictures[kind] = texture
	return texture


func label(text, position, parent):
	var l = Label.new()
	l.text = text
	l.rect_position = position
	l.rect_scale = Vector2(3, 3)
	l.add_color_override("font_color", Color(0.2, 0.15, 0.1))
	parent.add_child(l)
	return l


func _ready():
	VisualServer.connect("frame_post_draw", self, "_on_drawn")
	var ui = CanvasLayer.new()
	add_child(ui)
	var top = ColorRect.new()
	top.color = Color(0.35, 0.55, 0.8)
	top.rect_position = Vector2(0, 0)
	top.rect_size = Vector2(1080, 150)
	ui.add_child(top)
	var counters = ["Energy 100", "Coins 250", "Gems 25"]
	for i in range(counters.size()):
		var pill = ColorRect.new()
		pill.color = Color(1, 1, 1, 0.8)
		pill.rect_position = Vector2(40 + i * 340, 40)
		pill.rect_size = Vector2(300, 70)
		top.add_child(pill)
		label(counters[i], Vector2(20, 10), pill)
	for i in range(3):
		var card = Panel.new()
		card.rect_position = Vector2(30 + i * 350, 180)
		card.rect_size = Vector2(320, 200)
		ui.add_child(card)
		var want = Sprite.new()
		want.texture = picture(i * 5 + 1)
		want.position = Vector2(160, 90)
		card.add_child(want)
		label("Order %d" % (i + 1), Vector2(20, 150), card)
	var board = Node2D.new()
	board.position = Vector2(50, 430)
	add_child(board)
	for y in range(ROWS):
		for x in range(COLUMNS):
			var cell = ColorRect.new()
			cell.color = Color(0.85, 0.8, 0.7) if (x + y) % 2 == 0 else Color(0.78, 0.72, 0.62)
			cell.rect_position = Vector2(x * CELL, y * CELL)
			cell.rect_size = Vector2(CELL, CELL)
			board.add_child(cell)
			if (x * 3 + y) % 4 != 0:
				var item = Sprite.new()
				item.texture = picture((x + y * COLUMNS) % 15)
				item.position = Vector2(x * CELL + CELL / 2, y * CELL + CELL / 2)
				board.add_child(item)
	var strip = ColorRect.new()
	strip.color = Color(0.3, 0.3, 0.35)
	strip.rect_position = Vector2(0, 1720)
	strip.rect_size = Vector2(1080, 200)
	ui.add_child(strip)
	for i in range(4):
		var button = Button.new()
		button.text = ["Home", "Board", "Shop", "Settings"][i]
		button.rect_position = Vector2(30 + i * 260, 1750)
		button.rect_size = Vector2(230, 140)
		ui.add_child(button)


var drawn = false


func _on_drawn():
	if drawn:
		return
	drawn = true
	print("first frame")
	get_tree().quit()
