float b;
float4 tint : Diffuse = {1, 0.5, 0.25, 1};
